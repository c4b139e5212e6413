// The key step, its recovery point and the foreground loop. A fault anywhere in a
// step jumps back here; the step's frames hold only trivially destructible values.
#include "startup/key_loop.hpp"

#include "floatcalc/float_calculator.hpp"
#include "formula/formula_context.hpp"
#include "screen/keyboard.hpp"
#include "screen/text_screen.hpp"
#include "startup/active_calculator.hpp"

namespace {

// What a fault leaves: its message, the float calculator's entry line and answer empty.
void recover_from_fault(Context& cx) {
    ResidentState& s = cx.state;
    s.activation.message = formula::fault_message(s.activation.fault);
    show_message(cx, s.activation.message);
    s.float_calc.answer_text.clear();
    s.entry_line.clear();
    s.float_calc.answer = 0.0;
    prepare_answer(cx);
    draw_formula_cursor(cx);
}

}  // namespace

bool key_step(Context& cx) {
    ActivationState& a = cx.state.activation;
    bool float_active = a.active_calculator == ActiveCalculator::Float;
    // A float screen not drawn since the calculator became active: drawn without a key.
    if (!float_active || cx.state.float_calc.float_screen_drawn) {
        std::optional<char> c = read_key(cx);
        if (!c) return false;
        a.current_key = static_cast<std::uint8_t>(*c);
        if (cx.state.keys.alt_down) a.current_key = static_cast<KeyCode>(a.current_key + key::alt);
    }
    active_calculator_key(cx);
    return true;
}

bool guarded_key_step(Context& cx) {
    ActivationState& a = cx.state.activation;
    if (setjmp(a.recovery_point) == 0) {
        a.recovery_set = true;
        bool stepped = key_step(cx);
        a.recovery_set = false;
        return stepped;
    }
    a.recovery_set = false;
    recover_from_fault(cx);
    return true;
}

void guarded_redraw(Context& cx, Operation redraw) {
    ActivationState& a = cx.state.activation;
    if (a.recovery_set) {  // inside a key step: its recovery point serves
        redraw(cx);
        return;
    }
    if (setjmp(a.recovery_point) == 0) {
        a.recovery_set = true;
        redraw(cx);
        a.recovery_set = false;
        return;
    }
    a.recovery_set = false;
    recover_from_fault(cx);
}

void run_foreground(Context& cx) {
    ActivationState& a = cx.state.activation;
    a.current_key = key::none;
    do {
        if (!guarded_key_step(cx)) return;
    } while (a.current_key != key::esc);
}
