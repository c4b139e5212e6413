// The help menu and its eight pages.
#pragma once
#include "screen/key_state.hpp"
#include "startup/resident_state.hpp"

void open_help(Context& cx);
// 1 the previous item, 2 the next.
void turn_help_page(Context& cx, int direction);
// While help is shown, '8' and '*' turn to the previous page and '2' and '@' to the
// next, in either calculator; true when the key was one of them.
bool help_page_key(Context& cx, KeyCode key);
// ALT-Q: the screen under the help put back and the calculator drawn again by redraw;
// a fault of the redraw is returned, the help still counted as shown.
formula::Fault close_help(Context& cx, Operation redraw);
void draw_help(Context& cx);
