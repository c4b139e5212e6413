#include "host/glyph_widths.hpp"

#include <cstdint>

namespace host {

GlyphWidths::GlyphWidths() : m_vterm(vterm_new(1, 4)) {
    vterm_set_utf8(m_vterm, 1);
    m_screen = vterm_obtain_screen(m_vterm);
    vterm_screen_reset(m_screen, 1);
}

int GlyphWidths::width_of(char32_t c) {
    if (c < 0x1100) return 1;  // no character below the Hangul jamo is wide
    char bytes[] = {'\r', '\x1b', '[', 'K', 0, 0, 0, 0};
    int n = 4;
    if (c < 0x10000) {
        bytes[n++] = static_cast<char>(0xE0 | (c >> 12));
    } else {
        bytes[n++] = static_cast<char>(0xF0 | (c >> 18));
        bytes[n++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    }
    bytes[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    bytes[n++] = static_cast<char>(0x80 | (c & 0x3F));
    vterm_input_write(m_vterm, bytes, static_cast<std::size_t>(n));
    VTermScreenCell cell{};
    vterm_screen_get_cell(m_screen, {0, 1}, &cell);
    return cell.chars[0] == static_cast<std::uint32_t>(-1) ? 2 : 1;
}

}  // namespace host
