// The float memories and the formula history, and the memory window that lists them.
#pragma once
#include "startup/resident_state.hpp"

void store_formula(Context& cx, const char* text);
inline constexpr int scroll_back = 1;      // ALT-D
inline constexpr int scroll_forward = 2;   // ALT-U
void scroll_history(Context& cx, int direction);
void clear_memories(Context& cx);
// Evaluates the stored formulas again; a fault stops the drawing at its row.
formula::Fault draw_memory_window(Context& cx);
