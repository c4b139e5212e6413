// Code page 437 as the terminal shows it: each of the 256 characters as UTF-8,
// or, where the locale is not UTF-8, as the ASCII character nearest to it.
#pragma once
#include <cstdint>
#include <string_view>

namespace host {

enum class GlyphSet {
    Utf8,   // the characters themselves
    Ascii,  // frames and blocks '#', shades ':' '%', lines '-' '|' '+', accents dropped
};

// The glyph of a character byte; 00h shows as a space.
std::string_view cp437_glyph(std::uint8_t character, GlyphSet set);
// The character of code page 437 that shows `code`; a blank where none does.
std::uint8_t cp437_character_for(char32_t code);

}  // namespace host
