// Control sequences: cursor moves, erasing, inserting and deleting, scrolling,
// tab stops, modes, the scroll region, REP and the soft reset.
#include <algorithm>

#include "vt/char_width.hpp"
#include "vt/screen_model.hpp"

namespace vt {

void ScreenModel::set_mode(const Sequence& s, bool on) {
    const Parameters& ps = s.parameters;
    for (std::size_t i = 0; i < ps.count; ++i) {
        if (!ps.given[i]) continue;
        const int mode = ps.values[i];
        if (s.private_marker == 0) {
            if (mode == 4) m_modes.insert = on;
            if (mode == 20) m_modes.new_line = on;
            continue;
        }
        if (s.private_marker != '?') continue;
        switch (mode) {
        case 1: m_modes.cursor_keys = on; break;
        case 5: m_modes.reverse_screen = on; break;
        case 6:
            m_modes.origin = on;
            move_to_origin_row(0, 0);
            break;
        case 3:
            // DECCOLM: the column count is the terminal's to keep; tmux clears.
            if (m_dialect.column_mode_clears) {
                erase_rows(0, m_size.rows);
                m_region = {0, m_size.rows - 1};
                move_to_origin_row(0, 0);
            }
            break;
        case 7: m_modes.autowrap = on; break;
        case 25: m_modes.cursor_visible = on; break;
        case 9:
        case 1000:
        case 1001:
        case 1002:
        case 1003:
            if (on) m_modes.mouse = static_cast<std::uint16_t>(mode);
            else if (m_modes.mouse == mode) m_modes.mouse = 0;
            break;
        case 1004: m_modes.focus_reports = on; break;
        case 1005:
        case 1006:
        case 1015:
            if (on) m_modes.mouse_encoding = static_cast<std::uint16_t>(mode);
            else if (m_modes.mouse_encoding == mode) m_modes.mouse_encoding = 0;
            break;
        case 47: set_alternate(on, false, false); break;
        case 1047: set_alternate(on, false, true); break;
        case 1048:
            if (on) save_cursor();
            else restore_cursor();
            break;
        case 1049: set_alternate(on, true, true); break;
        case 2004: m_modes.bracketed_paste = on; break;
        case 2026: m_modes.synchronized_update = on; break;
        default: break;
        }
    }
}

void ScreenModel::csi_dispatch(const Sequence& s) {
    const Parameters& ps = s.parameters;
    const int n = std::max(ps.get(0, 1), 1);  // a count: 0 counts as 1
    if (s.intermediate != 0) {
        if (s.intermediate == ' ' && s.final_byte == 'q') {
            m_modes.cursor_shape = static_cast<std::uint8_t>(std::min(ps.get(0, 0), 255));
        }
        if (s.intermediate == '!' && s.final_byte == 'p' && !m_dialect.ignores_soft_reset) reset(false);
        return;
    }
    if (s.final_byte == 'h' || s.final_byte == 'l') {
        set_mode(s, s.final_byte == 'h');
        return;
    }
    if (s.private_marker != 0) {
        // DECSED and DECSEL erase as ED and EL do; the rest is the terminal's business.
        if (s.private_marker != '?' || (s.final_byte != 'J' && s.final_byte != 'K')) return;
    }
    const Cursor c = m_cursor;
    switch (s.final_byte) {
    case '@': insert_cells(n); break;
    case 'A': {
        const int top = c.row >= m_region.top ? m_region.top : 0;
        move_to(c.column, std::max(c.row - n, top));
        break;
    }
    case 'B':
    case 'e': {
        const int bottom = c.row <= m_region.bottom ? m_region.bottom : m_size.rows - 1;
        move_to(c.column, std::min(c.row + n, bottom));
        break;
    }
    case 'C':
    case 'a': move_to(c.column + n, c.row); break;
    case 'D': move_to(c.column - n, c.row); break;
    case 'E': {
        const int bottom = c.row <= m_region.bottom ? m_region.bottom : m_size.rows - 1;
        move_to(0, std::min(c.row + n, bottom));
        break;
    }
    case 'F': {
        const int top = c.row >= m_region.top ? m_region.top : 0;
        move_to(0, std::max(c.row - n, top));
        break;
    }
    case 'G':
    case '`': move_to(n - 1, c.row); break;
    case 'H':
    case 'f': move_to_origin_row(std::max(ps.get(1, 1), 1) - 1, n - 1); break;
    case 'd': move_to_origin_row(c.column, n - 1); break;
    case 'I': tab_forward(n); break;
    case 'Z': tab_backward(n); break;
    case 'J':
    case 'K': {
        // Where the wait to wrap is kept, the cursor stands past the last column.
        const bool keeps = m_dialect.erasing_keeps_wrap && c.pending_wrap;
        const int at = keeps ? m_size.columns : c.column;
        const int mode = ps.get(0, 0);
        if (mode == 0) erase_cells(c.row, at, m_size.columns);
        if (mode == 1) erase_cells(c.row, 0, at + 1);
        if (mode == 2) erase_cells(c.row, 0, m_size.columns);
        if (s.final_byte == 'J' && mode == 0) erase_rows(c.row + 1, m_size.rows);
        if (s.final_byte == 'J' && mode == 1) erase_rows(0, c.row);
        if (s.final_byte == 'J' && mode == 2) erase_rows(0, m_size.rows);
        if (!keeps) m_cursor.pending_wrap = false;
        break;
    }
    case 'L': insert_lines(n); break;
    case 'M': delete_lines(n); break;
    case 'P': delete_cells(n); break;
    case 'S': scroll_up(m_region.top, m_region.bottom, n); break;
    case 'T':
        if (ps.count <= 1) scroll_down(m_region.top, m_region.bottom, n);  // more: mouse tracking's
        break;
    case 'X':
        if (m_dialect.erasing_keeps_wrap && c.pending_wrap) break;  // from past the last column: nothing
        erase_cells(c.row, c.column, c.column + n);
        m_cursor.pending_wrap = false;
        break;
    case 'b': {
        // REP: the last character again, as if written. Past a few screens'
        // worth, whole lines more change nothing but how often the screen
        // scrolls: the count is cut by whole lines, to the same end.
        if (m_last_character == 0) break;
        const char32_t last = m_last_character;
        const int per_line = last >= 0x300 && char_width(last) == 2 ? std::max(m_size.columns / 2, 1) : m_size.columns;
        const int enough = per_line * (m_size.rows + 2);
        const int count = n <= enough ? n : enough + (n - enough) % per_line;
        for (int k = 0; k < count; ++k) print(last);
        break;
    }
    case 'g': {
        const int mode = ps.get(0, 0);
        if (mode == 0) m_tab_stops[static_cast<std::size_t>(c.column)] = 0;
        if (mode == 3) std::fill(m_tab_stops.begin(), m_tab_stops.end(), 0);
        break;
    }
    case 'm': apply_sgr(ps); break;
    case 'r': {
        // The end cut to the screen; a region that ends before it starts is the whole screen.
        int top = std::max(ps.get(0, 1), 1) - 1;
        int bottom = ps.count >= 2 && ps.get(1, 0) > 0 ? std::min(ps.get(1, 0), m_size.rows) - 1 : m_size.rows - 1;
        if (bottom < top || top >= m_size.rows) top = 0, bottom = m_size.rows - 1;
        m_region = {top, bottom};
        move_to_origin_row(0, 0);
        break;
    }
    case 's': save_cursor(); break;
    case 'u': restore_cursor(); break;
    default: break;
    }
}

}  // namespace vt
