// The Answer row's time form and the Fixed indicator on the float calculator's screen.
#pragma once
#include "startup/resident_state.hpp"

void show_time_form(Context& cx, double value);
void show_fixed_indicator(Context& cx);
