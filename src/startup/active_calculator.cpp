// The dispatch to the active calculator and the switch between the two.
#include "startup/active_calculator.hpp"

#include "floatcalc/float_calculator.hpp"
#include "programmer/programmer.hpp"
#include "screen/text_screen.hpp"
#include "screen/window_placement.hpp"

formula::Fault active_calculator_key(Context& cx) {
    ActivationState& a = cx.state.activation;
    if (a.active_calculator == ActiveCalculator::Float) return float_key_step(cx, switch_calculator);
    return programmer_key(cx, a.current_key, switch_calculator);
}

formula::Fault redraw_active_calculator(Context& cx) {
    if (cx.state.activation.active_calculator == ActiveCalculator::Float) return redraw_float(cx);
    redraw_programmer(cx);
    return formula::Fault::None;
}

formula::Fault activate_float_calculator(Context& cx) {
    cx.state.activation.active_calculator = ActiveCalculator::Float;
    cx.state.float_calc.float_screen_drawn = false;  // so its step draws instead of reading a key
    return float_key_step(cx, switch_calculator);
}

formula::Fault switch_calculator(Context& cx) {
    ResidentState& s = cx.state;
    bool to_float = s.activation.active_calculator == ActiveCalculator::Programmers;
    if (to_float) clear_float_results(cx);  // the float calculator is not active yet: nothing drawn
    s.activation.active_calculator = to_float ? ActiveCalculator::Float : ActiveCalculator::Programmers;
    s.float_calc.float_screen_drawn = false;
    // The screen under the window is put back, or the window parked above the memory
    // window of the calculator coming in, before that one is drawn in its place.
    if (memory_window_open(s)) park_window(cx);
    else restore_screen(cx);
    if (to_float) return activate_float_calculator(cx);
    clear_results(cx);  // clears the programmers' value and draws their screen
    return formula::Fault::None;
}
