// The formula engine bound to the resident state.
#include "floatcalc/float_formula.hpp"

#include "floatcalc/float_calculator.hpp"
#include "floatcalc/float_calculator_state.hpp"
#include "formula/formula.hpp"
#include "pc/fixed_text.hpp"

namespace {

formula::Fault colours_changed(void* self) { return apply_colours(*static_cast<Context*>(self)); }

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

formula::Evaluation evaluate_in_step(Context& cx, const char* text) {
    // A colour function empties the entry line while it is read; the rest of the
    // formula is evaluated as it was typed, so the engine reads a copy.
    FixedText<history_slot_capacity> formula_text{std::string_view{text}};
    formula::FormulaContext fx = formula_context(cx);
    return formula::evaluate(fx, formula_text.c_str());
}

formula::Evaluation evaluate_quietly(Context& cx, const char* text) {
    ErrorCode kept = cx.state.activation.message;
    formula::Evaluation result = evaluate_in_step(cx, text);
    if (!faulted(result.fault)) cx.state.activation.message = kept;  // a fault's message is shown
    return result;
}
