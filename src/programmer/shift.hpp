// Evaluating the entry line, with the one-bit shifts and their write-back, and the
// refresh that follows every key.
#pragma once
#include <cstdint>
#include <string_view>

#include "pc/fixed_text.hpp"
#include "programmer/programmer_state.hpp"
#include "startup/resident_state.hpp"

using EntryText = FixedText<entry_line_capacity>;

// A plain unsigned shift by one bit, not a rotation.
std::uint32_t shift_word(std::uint32_t value, ShiftRequest request);
// The line that stands for value after a shift: signed decimal in radix 10, else the
// lower-case digits behind the line's prefix letter; 0 writes no digits.
EntryText write_back_text(std::string_view line, std::uint8_t radix, std::uint32_t value);

// value := the entry's number; a waiting shift is then carried out and written back.
void evaluate_entry(Context& cx);
// After every key: a non-empty line's last character written, the line evaluated
// and the value lines shown.
void refresh_entry(Context& cx);
