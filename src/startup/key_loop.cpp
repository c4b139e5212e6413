// The key step, its recovery point and the foreground loop. A fault anywhere in a
// step jumps back here; the step's frames hold only trivially destructible values.
#include "startup/key_loop.hpp"

#include <cassert>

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

// A float screen not drawn since the calculator became active is drawn without a key.
bool step_takes_key(const ResidentState& s) {
    return s.activation.active_calculator != ActiveCalculator::Float || s.float_calc.float_screen_drawn;
}

}  // namespace

bool key_step(Context& cx) {
    ActivationState& a = cx.state.activation;
    if (step_takes_key(cx.state)) {
        std::optional<char> c = read_key(cx);
        if (!c) return false;
        a.current_key = static_cast<std::uint8_t>(*c);
        if (cx.state.keys.alt_down) a.current_key = static_cast<KeyCode>(a.current_key + key::alt);
    }
    active_calculator_key(cx);
    return true;
}

// There is one recovery point, so a key step never waits for a key: a wait runs
// interrupts, and in a pop-up a keyboard interrupt runs a step of its own, whose
// recovery point would overwrite this one. A foreground run's wait for its key
// therefore comes before the recovery point is set. The printer's wait inside a
// step masks the keyboard; the keyboard and video handlers assert that neither
// reaches a step.
bool guarded_key_step(Context& cx) {
    ActivationState& a = cx.state.activation;
    assert(!a.recovery_set && "a key step inside a key step");
    if (step_takes_key(cx.state) && !wait_for_key(cx)) return false;
    if (setjmp(a.recovery_point) == 0) {
        a.recovery_set = true;
        bool stepped = key_step(cx);  // the key has come: read_key does not wait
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
