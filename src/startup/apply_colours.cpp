// The window colours from the settings; the float calculator redrawn in them.
#include "startup/apply_colours.hpp"

#include "floatcalc/float_calculator.hpp"
#include "screen/attributes.hpp"

void apply_colours(Context& cx) {
    cx.state.screen.window_attribute = window_attribute_of(cx.state.settings);
    if (cx.state.activation.active_calculator == ActiveCalculator::Float) {
        draw_float_screen(cx);
        clear_float_results(cx);
        draw_formula_cursor(cx);
    }
}
