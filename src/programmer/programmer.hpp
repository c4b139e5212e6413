// The programmers' calculator as the rest of the program calls it.
#pragma once
#include "screen/key_state.hpp"
#include "startup/resident_state.hpp"

// One key; ALT-F calls switch_calculator, which hands the window to the float calculator,
// whose fault it returns.
formula::Fault programmer_key(Context& cx, KeyCode key, Operation switch_calculator);
// TAB: entry, accumulator, operator and value cleared, the screen drawn.
void clear_results(Context& cx);
void draw_programmer_screen(Context& cx);
void redraw_programmer(Context& cx);
void clear_entry(Context& cx);
