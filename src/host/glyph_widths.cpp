#include "host/glyph_widths.hpp"

#include <cstdint>

namespace host {

GlyphWidths::GlyphWidths() : m_vterm(vterm_new(1, 5)) {
    vterm_set_utf8(m_vterm, 1);
    m_screen = vterm_obtain_screen(m_vterm);
    vterm_screen_reset(m_screen, 1);
}

int GlyphWidths::width_of(char32_t c) {
    if (c < 0x300) return 1;  // no character below the combining diacritics combines or is wide
    // After "a": combined with it, or a cell of its own, one or two wide.
    char bytes[] = {'\r', '\x1b', '[', 'K', 'a', 0, 0, 0, 0};
    int n = 5;
    if (c < 0x800) {
        bytes[n++] = static_cast<char>(0xC0 | (c >> 6));
    } else {
        if (c < 0x10000) {
            bytes[n++] = static_cast<char>(0xE0 | (c >> 12));
        } else {
            bytes[n++] = static_cast<char>(0xF0 | (c >> 18));
            bytes[n++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        }
        bytes[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    bytes[n++] = static_cast<char>(0x80 | (c & 0x3F));
    vterm_input_write(m_vterm, bytes, static_cast<std::size_t>(n));
    VTermScreenCell cell{};
    vterm_screen_get_cell(m_screen, {0, 0}, &cell);
    if (cell.chars[1] != 0) return 0;
    vterm_screen_get_cell(m_screen, {0, 2}, &cell);
    return cell.chars[0] == static_cast<std::uint32_t>(-1) ? 2 : 1;
}

}  // namespace host
