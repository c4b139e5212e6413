// A terminal cell as a screen model holds it against the text-memory cell it should
// show: the CP437 character's glyph in the attribute's CGA colours, blinking with
// bit 7, and no other rendition. A blank shows only its background.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/writer/cp437_glyphs.hpp"
#include "host/writer/sgr.hpp"
#include "require.hpp"
#include "vt/cell.hpp"

namespace fuzzing {

// The one code point of a glyph's UTF-8 (at most three bytes: all lie below 10000h).
inline char32_t code_point_of(std::string_view glyph) {
    const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<std::uint8_t>(glyph[i])); };
    switch (glyph.size()) {
    case 1: return byte(0);
    case 2: return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
    case 3: return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    default: require(false); return 0;
    }
}

// A CGA colour as the terminal holds it: one of the 16 ANSI colours, or the exact RGB.
inline int cga_colour(const vt::Colour& c, host::ColourMode mode, int count) {
    if (mode == host::ColourMode::TrueColour) {
        require(c.kind == vt::ColourKind::Rgb);
        return host::nearest_cga_colour(c.index, c.green, c.blue, count);
    }
    require(c.kind == vt::ColourKind::Palette16 && c.index < count);
    return host::cga_colour_of_ansi(c.index);
}

// `reversed`: the screen is shown in reverse video, and the cell is drawn reversed
// so that it shows as it is.
inline void require_text_cell(const vt::Cell& cell, std::uint8_t character, std::uint8_t attribute,
                              host::ColourMode mode, bool reversed = false) {
    constexpr std::uint8_t blink_bit = 0x80;
    const std::string_view glyph = host::cp437_glyph(character, host::GlyphSet::Utf8);
    require(cell.character == code_point_of(glyph) && cell.marks[0] == 0);
    require(cell.width == 1 && !cell.dec_graphics);
    require(cga_colour(cell.pen.background, mode, 8) == ((attribute >> 4) & 0x07));
    // A blank shows only its background: its foreground and blink may be any.
    if (glyph != " ") {
        require(cga_colour(cell.pen.foreground, mode, 16) == (attribute & 0x0F));
        require(cell.pen.has(vt::attr::blink) == ((attribute & blink_bit) != 0));
    }
    const std::uint16_t others = cell.pen.attributes & ~vt::attr::blink;
    require(others == (reversed ? vt::attr::reverse : 0));
    require(cell.pen.underline == vt::Underline::None && cell.pen.link == 0);
}

}  // namespace fuzzing
