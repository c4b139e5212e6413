// The key step, the showing of a fault it returns, and the foreground loop.
#include "startup/key_loop.hpp"

#include <cassert>
#include <cstdlib>

#include "floatcalc/float_calculator.hpp"
#include "screen/keyboard.hpp"
#include "startup/active_calculator.hpp"

namespace {

// A float screen not drawn since the calculator became active is drawn without a key.
bool step_takes_key(const ResidentState& s) {
    return s.activation.active_calculator != ActiveCalculator::Float || s.float_calc.float_screen_drawn;
}

// Reads the step's key unless it takes none; false when events ended first.
bool take_key(Context& cx) {
    ActivationState& a = cx.state.activation;
    if (!step_takes_key(cx.state)) return true;
    std::optional<char> c = read_key(cx);
    if (!c) return false;
    a.current_key = static_cast<std::uint8_t>(*c);
    if (cx.state.keys.alt_down) a.current_key = static_cast<KeyCode>(a.current_key + key::alt);
    return true;
}

// The step runs with step_running set, which the interrupt handlers check; a fault
// it returns is shown once it has ended.
void run_step(Context& cx, Operation step) {
    ActivationState& a = cx.state.activation;
    a.step_running = true;
    formula::Fault fault = step(cx);
    a.step_running = false;
    if (faulted(fault)) show_fault(cx, fault);
}

}  // namespace

// A key step never waits for a key: a wait runs interrupts, and in a pop-up a
// keyboard interrupt runs a step of its own. A foreground run's wait for its key
// therefore comes before the step. The printer's wait inside a step masks the
// keyboard; the keyboard and video handlers assert that neither reaches a step.
bool guarded_key_step(Context& cx) {
    assert(!cx.state.activation.step_running && "a key step inside a key step");
    if (step_takes_key(cx.state) && !wait_for_key(cx)) return false;
    if (!take_key(cx)) return false;  // the key has come: read_key does not wait
    run_step(cx, active_calculator_key);
    return true;
}

void guarded_redraw(Context& cx, Operation redraw) {
    assert(!cx.state.activation.step_running && "a redraw inside a key step");
    run_step(cx, redraw);
}

void run_before_steps(Context& cx, Operation operation) {
    formula::Fault fault = operation(cx);
    assert(!faulted(fault) && "a fault outside a key step");
    if (faulted(fault)) std::abort();
}

void run_foreground(Context& cx) {
    ActivationState& a = cx.state.activation;
    a.current_key = key::none;
    do {
        if (!guarded_key_step(cx)) return;
    } while (a.current_key != key::esc);
}
