// Printing the memories and formulas on the chosen printer port.
#pragma once
#include "startup/resident_state.hpp"

void print_line(Context& cx, const char* text);
// A fault in a stored formula stops the listing before its row.
formula::Fault print_calculations(Context& cx);
