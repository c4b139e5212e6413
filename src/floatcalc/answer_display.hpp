// The Answer row's time form and the Fixed indicator on the float calculator's screen.
#pragma once
#include "startup/resident_state.hpp"

// A value of 2^32 hours or more faults, with nothing shown.
formula::Fault show_time_form(Context& cx, double value);
void show_fixed_indicator(Context& cx);
