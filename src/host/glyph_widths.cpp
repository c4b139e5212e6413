#include "host/glyph_widths.hpp"

#include <cstdint>

#include "host/utf8_encoding.hpp"

namespace host {

GlyphWidths::GlyphWidths() : m_vterm(vterm_new(1, 5)) {
    vterm_set_utf8(m_vterm, 1);
    m_screen = vterm_obtain_screen(m_vterm);
    vterm_screen_reset(m_screen, 1);
}

int GlyphWidths::width_of(char32_t c) {
    if (c < 0x300) return 1;  // no character below the combining diacritics combines or is wide
    // After "a": combined with it, or a cell of its own, one or two wide.
    char bytes[5 + max_utf8_bytes] = {'\r', '\x1b', '[', 'K', 'a'};
    const std::size_t n = 5 + write_utf8(bytes + 5, c);
    vterm_input_write(m_vterm, bytes, n);
    VTermScreenCell cell{};
    vterm_screen_get_cell(m_screen, {0, 0}, &cell);
    if (cell.chars[1] != 0) return 0;
    vterm_screen_get_cell(m_screen, {0, 2}, &cell);
    return cell.chars[0] == static_cast<std::uint32_t>(-1) ? 2 : 1;
}

}  // namespace host
