// The formula engine bound to the resident state, and its faults turned into the
// key step's recovery.
#include "floatcalc/float_formula.hpp"

#include <cassert>
#include <csetjmp>
#include <cstdlib>

#include "floatcalc/float_calculator.hpp"
#include "floatcalc/float_calculator_state.hpp"
#include "formula/formula.hpp"
#include "pc/fixed_text.hpp"

namespace {

void colours_changed(void* self) { apply_colours(*static_cast<Context*>(self)); }

}  // namespace

formula::FormulaContext formula_context(Context& cx) {
    ResidentState& s = cx.state;
    return formula::FormulaContext{
        .engine = s.engine,
        .message = s.activation.message,
        .memories = s.float_memories.float_memories,
        .angle_factor = s.float_calc.angle_factor,
        .fixed_places = s.settings.fixed_places,
        .foreground_colour = s.settings.foreground_colour,
        .background_colour = s.settings.background_colour,
        .curtain_attribute = s.screen.curtain_attribute,
        .apply_colours = colours_changed,
        .colours_self = &cx,
    };
}

double evaluate_in_step(Context& cx, const char* text) {
    // A colour function empties the entry line while it is read; the rest of the
    // formula is evaluated as it was typed, so the engine reads a copy.
    FixedText<history_slot_capacity> formula_text{std::string_view{text}};
    formula::FormulaContext fx = formula_context(cx);
    formula::Evaluation result = formula::evaluate(fx, formula_text.c_str());
    if (result.fault != formula::Fault::None) raise_fault(cx, result.fault);
    return result.value;
}

void raise_fault(Context& cx, formula::Fault fault) {
    ActivationState& a = cx.state.activation;
    a.fault = fault;
    assert(a.recovery_set && "a fault outside a guarded step");
    if (!a.recovery_set) std::abort();
    std::longjmp(a.recovery_point, -1);
}

double evaluate_quietly(Context& cx, const char* text) {
    ErrorCode kept = cx.state.activation.message;
    double value = evaluate_in_step(cx, text);
    cx.state.activation.message = kept;
    return value;
}
