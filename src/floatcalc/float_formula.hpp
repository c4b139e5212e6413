// The formula engine seen from the calculator: its context built from the state,
// and evaluations that abandon the key step on a fault.
#pragma once
#include "formula/formula_context.hpp"
#include "startup/resident_state.hpp"

formula::FormulaContext formula_context(Context& cx);
// Abandons the running key step: back to the recovery point the key loop set for it,
// where the fault's message is shown.
[[noreturn]] void raise_fault(Context& cx, formula::Fault fault);
// evaluate; a fault abandons the running key step (its recovery shows the message).
double evaluate_in_step(Context& cx, const char* text);
// evaluate_in_step for the listings of stored formulas: the message index is kept
// as it was, since their messages are not shown.
double evaluate_quietly(Context& cx, const char* text);
