// The help menu and its eight pages.
#pragma once
#include "startup/resident_state.hpp"

void open_help(Context& cx);
// 1 the previous item, 2 the next.
void turn_help_page(Context& cx, int direction);
void draw_help(Context& cx);
