// The memory window below the calculator: the ten memories in four radices.
#pragma once
#include "startup/resident_state.hpp"

// Always at columns 0..79, rows 11..24, without a shadow.
void draw_memory_display(Context& cx);
