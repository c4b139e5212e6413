// The CGA colours of a text attribute as terminal SGR sequences: the 16 ANSI
// colours, or the exact CGA RGB where the terminal takes 24-bit colour.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace host {

enum class ColourMode { Palette16, TrueColour };

// Sets every rendition of the attribute from a clean state: foreground bits 0-3,
// background bits 4-6, blink bit 7.
std::string_view sgr_sequence(std::uint8_t attribute, ColourMode mode);
// The shortest SGR sequence from one attribute's renditions to another's: only the
// blink, foreground and background that differ. Writes at most 48 bytes; 0 when
// nothing differs.
std::size_t write_sgr_change(char* out, std::uint8_t from, std::uint8_t to, ColourMode mode);
// Whether a blank drawn in one attribute looks as in the other: it shows only its
// background, not the foreground or blink that its renditions also set.
constexpr bool blank_looks_same(std::uint8_t a, std::uint8_t b) { return ((a ^ b) & 0x70) == 0; }
// The CGA colour, among the first `count` (8 or 16), nearest to an RGB colour.
int nearest_cga_colour(int red, int green, int blue, int count);
// The CGA colour of an ANSI colour number 0..15 (the bit orders differ).
int cga_colour_of_ansi(int ansi);

}  // namespace host
