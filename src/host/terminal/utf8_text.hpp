// Characters of text in the input: a UTF-8 character, or one byte where the
// terminal does not speak UTF-8; taken whole, and no key.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "host/terminal/key_decoder.hpp"

namespace host {

inline constexpr std::uint32_t no_code_point = 0xFFFFFFFF;

struct Utf8Character {
    std::size_t end = 0;                     // one past its last byte: a broken one ends before the bad byte
    bool cut_short = false;                  // the input ends inside it
    std::uint32_t code_point = no_code_point;  // for a whole, well-formed character
};

// The UTF-8 character that starts at input[start].
Utf8Character utf8_character(std::span<const std::uint8_t> input, std::size_t start);

// The character of text from input[start] on (bytes before it belong to the piece).
DecodedKey text_piece(std::span<const std::uint8_t> input, std::size_t start, bool utf8, bool input_idle);

}  // namespace host
