// The float calculator: its screen and the step that handles one key.
#pragma once
#include "startup/resident_state.hpp"

void float_key_step(Context& cx);
void draw_float_screen(Context& cx);
void redraw_float(Context& cx);
void prepare_answer(Context& cx);
void draw_formula_cursor(Context& cx);
void clear_float_results(Context& cx);
// In a pop-up the saved screen first, then the active calculator drawn in full.
void redraw_active_calculator(Context& cx);
void close_help(Context& cx);
