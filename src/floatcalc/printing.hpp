// Printing the memories and formulas on the chosen printer port.
#pragma once
#include "startup/resident_state.hpp"

void print_line(Context& cx, const char* text);
void print_calculations(Context& cx);
