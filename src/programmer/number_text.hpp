// 32-bit words to and from their texts in the four radices, and the thousands commas.
#pragma once
#include <cstdint>
#include <string_view>

#include "pc/fixed_text.hpp"

// Long enough for thirty-two binary digits, and for any decimal text with its commas.
using NumberText = FixedText<32>;

// The value of a digit character in either case (0..35); -1 for any other character.
int digit_value(char c);

// Reads text as strtoul does for a 32-bit word: an optional sign, then the digits of
// the radix up to the first other character. No digit reads as 0, more than 32 bits
// saturate to FFFFFFFFh, and a leading "-" negates modulo 2^32.
std::uint32_t read_word(std::string_view text, unsigned radix);

// The word as an unsigned number in the radix: lower-case digits, "0" for zero.
NumberText word_text(std::uint32_t value, unsigned radix);
// The word as two's complement: "-" and the magnitude when bit 31 is set.
NumberText signed_decimal_text(std::uint32_t value);

// A "," between each group of three digits counted from the right; a leading "-"
// stays in front of the first group.
NumberText group_thousands(std::string_view text);
