// ENTER and ALT-P: a formula evaluated, its answer shown or taken onto the entry line.
#include "floatcalc/float_keys.hpp"

#include "floatcalc/answer_display.hpp"
#include "floatcalc/entry_append.hpp"
#include "floatcalc/float_calculator.hpp"
#include "floatcalc/float_fields.hpp"
#include "floatcalc/float_formula.hpp"
#include "floatcalc/float_memories.hpp"
#include "screen/text_screen.hpp"

namespace floatcalc {

formula::Fault enter_formula(Context& cx) {
    ResidentState& s = cx.state;
    FloatCalculator& f = s.float_calc;
    s.activation.message = ErrorCode::None;
    formula::Evaluation result = evaluate_in_step(cx, s.entry_line.c_str());
    if (faulted(result.fault)) return result.fault;
    f.answer = result.value;
    show_fixed_indicator(cx);  // fix(n) may have changed the fixed places
    show_message(cx, s.activation.message);
    if (s.activation.message != ErrorCode::None) {
        f.answer = 0.0;
    } else {
        // A colour function has emptied the entry line by now; what is left is kept.
        f.previous_formula.assign(s.entry_line.view());
        store_formula(cx, s.entry_line.c_str());
        s.float_memories.history_position = static_cast<std::int8_t>(s.float_memories.history_count);
    }
    prepare_answer(cx);
    if (formula::Fault fault = show_answer_row(cx); faulted(fault)) return fault;
    s.entry_line.clear();
    draw_formula_cursor(cx);
    if (f.memory_window_shown) return draw_memory_window(cx);
    return formula::Fault::None;
}

// The Answer row is left blank until the next ENTER or full redraw.
formula::Fault recall_previous_result(Context& cx) {
    ResidentState& s = cx.state;
    FloatCalculator& f = s.float_calc;
    if (f.previous_formula.empty()) return formula::Fault::None;
    formula::Evaluation result = evaluate_in_step(cx, f.previous_formula.c_str());
    if (faulted(result.fault)) return result.fault;
    f.answer = result.value;
    show_message(cx, s.activation.message);
    prepare_answer(cx);
    append_to_entry_line(cx, f.answer_text.view());
    show_entry_line(cx);
    return formula::Fault::None;
}

}  // namespace floatcalc
