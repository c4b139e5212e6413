// The four value lines: the value in decimal, octal, hex and binary.
#pragma once
#include <cstdint>

#include "programmer/number_text.hpp"
#include "programmer/programmer_state.hpp"
#include "startup/resident_state.hpp"

// The decimal text without separators: unsigned, or two's complement signed.
NumberText decimal_text_of(std::uint32_t value, bool unsigned_decimal);
// The text a value line shows: the decimal one with its commas.
NumberText value_line_text(std::uint32_t value, EntryMode mode, bool unsigned_decimal);

// Writes the four lines from value, keeps decimal_text, serves a paste request
// with the line of the entry mode, then draws the entry cursor.
void show_value_lines(Context& cx);
// ALT-P: the decimal line between signed and unsigned.
void toggle_unsigned_decimal(Context& cx);
