// One key at a time for the active calculator; a fault in a step comes back from it
// as its result, and the step ends by showing it.
#pragma once
#include "startup/resident_state.hpp"

// One key for the active calculator, after the wait for it in a foreground run: the
// step itself never waits. A fault shows its message and clears the float
// calculator's entry line and answer. False when events ended before a key came.
bool guarded_key_step(Context& cx);
// Key steps until ESC; returns when ESC ended a step or events ended.
void run_foreground(Context& cx);
// Runs a drawing step (a pop-up's redraw) outside any key step, showing its fault
// as a key step does.
void guarded_redraw(Context& cx, Operation redraw);
// An operation of the set-up, before any key step: none of them evaluates a
// formula, so a fault here is a broken invariant.
void run_before_steps(Context& cx, Operation operation);
