// The float calculator: its screen and the step that handles one key.
#pragma once
#include "startup/resident_state.hpp"

// One key; ALT-F calls switch_calculator, which hands the window to the programmers'.
void float_key_step(Context& cx, Operation switch_calculator);
void draw_float_screen(Context& cx);
void redraw_float(Context& cx);
void prepare_answer(Context& cx);
void draw_formula_cursor(Context& cx);
void clear_float_results(Context& cx);
// After a colour function: the window attribute rebuilt from the settings and, while
// the float calculator is active, its screen drawn in the new colours, results cleared.
void apply_colours(Context& cx);
