// The window colours rebuilt from the settings, the float calculator redrawn in them.
#pragma once
#include "startup/resident_state.hpp"

void apply_colours(Context& cx);
