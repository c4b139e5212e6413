// The Answer row, its time form, and the Fixed indicator on the float calculator's screen.
#pragma once
#include "startup/resident_state.hpp"

// A value of 2^32 hours or more faults, with nothing shown.
formula::Fault show_time_form(Context& cx, double value);
void show_fixed_indicator(Context& cx);

namespace floatcalc {

// The Answer row: the time form while time_display is on (which may fault), else
// answer_text.
formula::Fault show_answer_row(Context& cx);

}  // namespace floatcalc
