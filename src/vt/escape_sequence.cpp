// The C0 controls, the escape sequences (ESC and a final byte, with at most one
// intermediate) and the OSC strings the screen keeps: hyperlinks.
#include <string_view>

#include "vt/screen_model.hpp"

namespace vt {

void ScreenModel::execute(std::uint8_t c0) {
    switch (c0) {
    case 0x08:  // BS
        if (m_cursor.column > 0 && !(m_cursor.pending_wrap && m_dialect.backspace_stays_in_wrap)) --m_cursor.column;
        m_cursor.pending_wrap = false;
        break;
    case 0x09: tab_forward(1); break;
    case 0x0A:
    case 0x0B:
    case 0x0C:
        row_info(m_cursor.row).line.wrapped = false;
        line_feed();
        if (m_modes.new_line) m_cursor.column = 0;
        break;
    case 0x0D:
        m_cursor.column = 0;
        m_cursor.pending_wrap = false;
        break;
    case 0x0E: m_charsets.gl = 1; break;  // SO
    case 0x0F: m_charsets.gl = 0; break;  // SI
    default: break;                       // BEL and the rest show nothing
    }
}

void ScreenModel::set_line_size(LineSize size) {
    row_info(m_cursor.row).line.size = size;
    if (size == LineSize::Single) return;
    // The right half of the line is lost, as on a terminal.
    const int half = line_columns(m_cursor.row);
    erase_cells(m_cursor.row, half, m_size.columns);
    if (m_cursor.column >= half) m_cursor.column = half - 1;
}

void ScreenModel::escape_dispatch(std::uint8_t intermediate, std::uint8_t final_byte) {
    if (intermediate >= '(' && intermediate <= '+') {
        // Designations: the sets a terminal is taken to know; any other is ignored.
        if (final_byte == '0' || (final_byte == 'A' && !m_dialect.ignores_uk_set) || final_byte == 'B') {
            m_charsets.designations[static_cast<std::size_t>(intermediate - '(')] = final_byte;
        }
        return;
    }
    if (intermediate == '#') {
        switch (final_byte) {
        case '3': set_line_size(LineSize::DoubleTop); break;
        case '4': set_line_size(LineSize::DoubleBottom); break;
        case '5': set_line_size(LineSize::Single); break;
        case '6': set_line_size(LineSize::DoubleWidth); break;
        case '8': align_pattern(); break;
        default: break;
        }
        return;
    }
    if (intermediate != 0) return;
    switch (final_byte) {
    case '7': save_cursor(); break;
    case '8': restore_cursor(); break;
    case 'D': line_feed(); break;
    case 'E':
        line_feed();
        m_cursor.column = 0;
        break;
    case 'H': m_tab_stops[static_cast<std::size_t>(m_cursor.column)] = 1; break;
    case 'M': reverse_index(); break;
    case 'c': reset(true); break;
    case '=': m_modes.keypad = true; break;
    case '>': m_modes.keypad = false; break;
    case 'N': m_charsets.single_shift = 2; break;
    case 'O': m_charsets.single_shift = 3; break;
    case 'n': m_charsets.gl = 2; break;
    case 'o': m_charsets.gl = 3; break;
    default: break;
    }
}

// OSC 8 ; parameters ; URI: the hyperlink of what is written next (none for an
// empty URI). Other OSC strings (titles, colours, the clipboard) change no cell.
void ScreenModel::osc_dispatch() {
    if (m_parser.string_size > Parser::max_string) return;
    std::string_view text(reinterpret_cast<const char*>(m_parser.string.data()), m_parser.string_size);
    if (!text.starts_with("8;")) return;
    text.remove_prefix(2);
    const std::size_t semicolon = text.find(';');
    if (semicolon == std::string_view::npos) return;
    m_pen.link = link_id(text.substr(0, semicolon), text.substr(semicolon + 1));
}

}  // namespace vt
