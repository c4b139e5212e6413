// The float memories and the formula history, and the memory window that lists them.
#pragma once
#include "startup/resident_state.hpp"

void store_formula(Context& cx, const char* text);
// 1 back (ALT-D), 2 forward (ALT-U).
void scroll_history(Context& cx, int direction);
void clear_memories(Context& cx);
// Evaluates the stored formulas again; a fault stops the drawing at its row.
formula::Fault draw_memory_window(Context& cx);
