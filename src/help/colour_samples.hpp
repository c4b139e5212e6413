// The colour table's samples: each of the sixteen colours as letters and as background.
#pragma once
#include "startup/resident_state.hpp"

// One row a value, beside the values of the colour table page.
void draw_colour_samples(Context& cx);
