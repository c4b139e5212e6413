// One key at a time for the active calculator, under the recovery point that a
// fault in the step returns to.
#pragma once
#include "startup/resident_state.hpp"

// One key for the active calculator; false when events ended before a key came.
bool key_step(Context& cx);
// key_step under the recovery point, after the wait for its key in a foreground run:
// the step itself never waits. A fault shows its message and clears the float
// calculator's entry line and answer.
bool guarded_key_step(Context& cx);
// Key steps until ESC; returns when ESC ended a step or events ended.
void run_foreground(Context& cx);
// Runs a drawing step (a pop-up's redraw) under its own recovery point.
void guarded_redraw(Context& cx, Operation redraw);
