// The formula engine seen from the calculator: its context built from the state,
// and evaluations whose fault the caller returns up to the key step.
#pragma once
#include "formula/formula_context.hpp"
#include "startup/resident_state.hpp"

formula::FormulaContext formula_context(Context& cx);
// evaluate on a copy of text; on a fault the caller stops and returns it, and the key
// step shows its message.
formula::Evaluation evaluate_in_step(Context& cx, const char* text);
// evaluate_in_step for the listings of stored formulas: the message index is kept
// as it was, since their messages are not shown.
formula::Evaluation evaluate_quietly(Context& cx, const char* text);
