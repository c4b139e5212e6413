// The float calculator: its screen and the step that handles one key.
#pragma once
#include "startup/resident_state.hpp"

// One key; ALT-F calls switch_calculator, which hands the window to the programmers'.
// Returns the fault that abandoned the step, or Fault::None.
formula::Fault float_key_step(Context& cx, Operation switch_calculator);
// With the memory window open the stored formulas are evaluated again, which may fault.
formula::Fault draw_float_screen(Context& cx);
// draw_float_screen, then the previous formula evaluated again and the fields drawn.
formula::Fault redraw_float(Context& cx);
void prepare_answer(Context& cx);
void draw_formula_cursor(Context& cx);
void clear_float_results(Context& cx);
// After a colour function: the window attribute rebuilt from the settings and, while
// the float calculator is active, its screen drawn in the new colours, results cleared.
formula::Fault apply_colours(Context& cx);
// What a fault that abandoned a step leaves: its message, the entry line and the
// answer empty, the Answer row blank; the rest as the fault found it.
void show_fault(Context& cx, formula::Fault fault);
