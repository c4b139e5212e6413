// The window colours from the settings; the float calculator redrawn in them.
#include "startup/apply_colours.hpp"

#include "floatcalc/float_calculator.hpp"

void apply_colours(Context& cx) {
    const Settings& set = cx.state.settings;
    cx.state.screen.window_attribute =
        static_cast<Attribute>(set.background_colour * 16 + set.foreground_colour);
    if (cx.state.activation.active_calculator == ActiveCalculator::Float) {
        draw_float_screen(cx);
        clear_float_results(cx);
        draw_formula_cursor(cx);
    }
}
