// A terminal cell as libvterm holds it against the text-memory cell it should show:
// the CP437 character's glyph in the attribute's CGA colours, blinking with bit 7.
// A blank shows only its background.
#pragma once
#include <cstdint>
#include <string_view>

#include <vterm.h>

#include "host/cp437_glyphs.hpp"
#include "host/sgr.hpp"
#include "require.hpp"

namespace fuzzing {

// The one code point of a glyph's UTF-8 (at most three bytes: all lie below 10000h).
inline std::uint32_t code_point_of(std::string_view glyph) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(glyph[i])); };
    switch (glyph.size()) {
    case 1: return byte(0);
    case 2: return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
    case 3: return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    default: require(false); return 0;
    }
}

// A CGA colour as the terminal holds it: an ANSI index, or the exact RGB.
inline int cga_colour(const VTermColor& c, host::ColourMode mode, int count) {
    if (mode == host::ColourMode::TrueColour) {
        require(VTERM_COLOR_IS_RGB(&c));
        return host::nearest_cga_colour(c.rgb.red, c.rgb.green, c.rgb.blue, count);
    }
    require(VTERM_COLOR_IS_INDEXED(&c) && c.indexed.idx < count);
    return host::cga_colour_of_ansi(c.indexed.idx);
}

inline void require_text_cell(const VTermScreenCell& cell, std::uint8_t character, std::uint8_t attribute,
                              host::ColourMode mode) {
    constexpr std::uint8_t blink_bit = 0x80;
    require(cell.chars[0] == code_point_of(host::cp437_glyph(character, host::GlyphSet::Utf8)) && cell.chars[1] == 0);
    require(cell.width == 1);
    require(cga_colour(cell.bg, mode, 8) == ((attribute >> 4) & 0x07));
    // A blank shows only its background: its foreground and blink may be any.
    if (host::cp437_glyph(character, host::GlyphSet::Utf8) != " ") {
        require(cga_colour(cell.fg, mode, 16) == (attribute & 0x0F));
        require(cell.attrs.blink == ((attribute & blink_bit) != 0));
    }
    require(!cell.attrs.bold && !cell.attrs.italic && !cell.attrs.underline && !cell.attrs.reverse);
}

}  // namespace fuzzing
