// The dispatch to the active calculator and the switch between the two.
#include "startup/active_calculator.hpp"

#include "floatcalc/float_calculator.hpp"
#include "programmer/programmer.hpp"
#include "screen/text_screen.hpp"
#include "screen/window_placement.hpp"
#include "startup/key_loop.hpp"

void active_calculator_key(Context& cx) {
    ActivationState& a = cx.state.activation;
    if (a.active_calculator == ActiveCalculator::Float) float_key_step(cx, switch_calculator);
    else programmer_key(cx, a.current_key, switch_calculator);
}

void redraw_active_calculator(Context& cx) {
    if (cx.state.activation.active_calculator == ActiveCalculator::Float) guarded_redraw(cx, redraw_float);
    else redraw_programmer(cx);
}

void activate_float_calculator(Context& cx) {
    cx.state.activation.active_calculator = ActiveCalculator::Float;
    cx.state.float_calc.float_screen_drawn = false;  // so its step draws instead of reading a key
    float_key_step(cx, switch_calculator);
}

void switch_calculator(Context& cx) {
    ResidentState& s = cx.state;
    bool to_float = s.activation.active_calculator == ActiveCalculator::Programmers;
    if (to_float) clear_float_results(cx);  // the float calculator is not active yet: nothing drawn
    s.activation.active_calculator = to_float ? ActiveCalculator::Float : ActiveCalculator::Programmers;
    s.float_calc.float_screen_drawn = false;
    // The screen under the window is put back, or the window parked above the memory
    // window of the calculator coming in, before that one is drawn in its place.
    if (memory_window_open(s)) park_window(cx);
    else restore_screen(cx);
    if (to_float) activate_float_calculator(cx);
    else clear_results(cx);  // clears the programmers' value and draws their screen
}
