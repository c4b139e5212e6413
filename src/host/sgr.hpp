// The CGA colours of a text attribute as terminal SGR sequences: the 16 ANSI
// colours, or the exact CGA RGB where the terminal takes 24-bit colour.
#pragma once
#include <cstdint>
#include <string_view>

namespace host {

enum class ColourMode { Palette16, TrueColour };

// From the COLORTERM variable: "truecolor" or "24bit" give TrueColour.
ColourMode colour_mode_from(const char* colorterm);

// Sets every rendition of the attribute from a clean state: foreground bits 0-3,
// background bits 4-6, blink bit 7.
std::string_view sgr_sequence(std::uint8_t attribute, ColourMode mode);

}  // namespace host
