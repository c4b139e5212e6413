// The Answer row, its time form (ALT-S), and the Fixed indicator beside the message line.
#include "floatcalc/answer_display.hpp"

#include "floatcalc/float_fields.hpp"
#include "formula/formula.hpp"
#include "screen/text_screen.hpp"

formula::Fault show_time_form(Context& cx, double value) {
    char text[formula::time_form_capacity];
    formula::Fault fault = formula::time_form_text(value, text);
    if (faulted(fault)) return fault;
    // Blanked only once the conversion has succeeded, so a value that faults leaves the row as it
    // was.
    floatcalc::blank_field(cx, floatcalc::answer_row);
    floatcalc::write_field(cx, floatcalc::answer_row, text);
    return formula::Fault::None;
}

// Nothing is blanked first, unlike the Answer row; with window.left at 10 the text starts in
// column 50.
void show_fixed_indicator(Context& cx) {
    char text[20];
    formula::fixed_indicator_text(cx.state.settings.fixed_places, text);
    write_in_window(cx, floatcalc::message_row,
                    cx.state.screen.window.left + floatcalc::fixed_indicator_offset, text);
}

// The time form is made from answer itself, the other from answer_text as it stands, so
// enter_formula calls prepare_answer first.
formula::Fault floatcalc::show_answer_row(Context& cx) {
    const FloatCalculator& f = cx.state.float_calc;
    if (f.time_display) return show_time_form(cx, f.answer);  // blanks the row itself
    floatcalc::blank_field(cx, floatcalc::answer_row);
    floatcalc::write_field(cx, floatcalc::answer_row, f.answer_text.c_str());
    return formula::Fault::None;
}
