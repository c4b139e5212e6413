// The writer's moves, renditions and characters.
#include "host/writer/terminal_writer.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "host/decimal_text.hpp"
#include "host/writer/pen_sgr.hpp"
#include "host/utf8_encoding.hpp"

namespace host {

namespace {
// ESC [ n final, the count left out when it is 1.
std::size_t relative_bytes(int count) { return 3 + (count > 1 ? decimal_digits(count) : 0); }
}  // namespace

// The buffer never grows, so its owner must size it for the longest frame.
void TerminalWriter::append(std::string_view bytes) {
    if (bytes.empty()) return;  // (an empty view may hold no pointer at all)
    assert(m_size + bytes.size() <= m_capacity);
    std::memcpy(m_out + m_size, bytes.data(), bytes.size());
    m_size += bytes.size();
}

void TerminalWriter::append_number(int n) {
    // Room for the longest number is required even when n is short, because the digits are written
    // straight into the buffer.
    assert(m_size + max_decimal_digits <= m_capacity);
    m_size += write_decimal(m_out + m_size, n);
}

// Leaving out a count of 1 must match relative_bytes, or move_to would compare wrong costs. The
// count must be at least 1, since a 0 would also be left out and move by one.
void TerminalWriter::relative(int count, char final_byte) {
    append("\x1b[");
    if (count > 1) append_number(count);
    append(std::string_view(&final_byte, 1));
}

// The terminal counts from 1 and takes the row first: column 4, row 2 is sent as ESC[3;5H. It
// needs no known position, so it also restores tracking after forget_cursor.
void TerminalWriter::move_absolute(int column, int row) {
    append("\x1b[");
    append_number(row + 1);
    append(";");
    append_number(column + 1);
    append("H");
    m_cursor_column = column;
    m_cursor_row = row;
}

// From a known position the shortest of: the absolute move, or a move up or down
// (line feeds, as the output is raw) and one along the row (backspaces, or a
// carriage return first).
void TerminalWriter::move_to(int column, int row) {
    if (column == m_cursor_column && row == m_cursor_row) return;
    // Relative moves need a known start; advance sets the row to -1 at the right edge to force
    // this branch.
    if (m_cursor_row < 0 || m_cursor_column < 0 || (row != m_cursor_row && !m_row_moves)) {
        move_absolute(column, row);
        return;
    }
    const int down = row - m_cursor_row;
    const int right = column - m_cursor_column;
    enum class Way { None, Forward, Back, Backspaces, Return } way = Way::None;
    std::size_t along = 0;
    if (right > 0) {
        way = Way::Forward;
        along = relative_bytes(right);
    } else if (right < 0) {
        // Backspaces win a tie: four of them cost as much as ESC[4D, while five cost more than
        // ESC[5D.
        way = static_cast<std::size_t>(-right) <= relative_bytes(-right) ? Way::Backspaces : Way::Back;
        along = std::min(static_cast<std::size_t>(-right), relative_bytes(-right));
        // A carriage return reaches column 0 in one byte, and any other column by a forward move
        // from there. From column 40 to 0 it costs 1 byte against 5 for ESC[40D.
        std::size_t by_return = 1 + (column > 0 ? relative_bytes(column) : 0);
        if (by_return < along) {
            way = Way::Return;
            along = by_return;
        }
    }
    const bool line_feeds = down > 0 && static_cast<std::size_t>(down) <= relative_bytes(down);
    std::size_t vertical = 0;
    if (line_feeds) vertical = static_cast<std::size_t>(down);
    else if (down != 0) vertical = relative_bytes(down < 0 ? -down : down);
    // The left side is the relative cost, the right the length of ESC[row;columnH. A tie goes to
    // the absolute move: from column 10, row 5 to column 12, row 9 both cost 8 bytes.
    if (vertical + along >= 4 + decimal_digits(row + 1) + decimal_digits(column + 1)) {
        move_absolute(column, row);
        return;
    }
    // Neither vertical form changes the column, so the distance in right still holds afterwards.
    if (line_feeds) {
        for (int i = 0; i < down; ++i) append("\n");
    } else if (down != 0) {
        relative(down < 0 ? -down : down, down < 0 ? 'A' : 'B');
    }
    switch (way) {
    case Way::None: break;
    case Way::Forward: relative(right, 'C'); break;
    case Way::Backspaces:
        for (int i = 0; i < -right; ++i) append("\b");
        break;
    case Way::Back: relative(-right, 'D'); break;
    case Way::Return:
        append("\r");
        if (column > 0) relative(column, 'C');
        break;
    }
    m_cursor_column = column;
    m_cursor_row = row;
}

// With 80 columns, a glyph of width 1 at column 79 brings the column to 80 and makes the row
// unknown. Until set_columns is called the width is 0, so every glyph does so.
void TerminalWriter::advance(int width) {
    m_cursor_column += width;
    // In the last column the terminal waits to wrap: the next cell needs a move.
    if (m_cursor_column >= m_columns) m_cursor_row = -1;
}

void TerminalWriter::set_attribute(std::uint8_t attribute, ColourMode mode) {
    if (attribute == m_attribute) return;
    // No PC attribute is known to be in force, either at the start or after a pen, so there is
    // nothing to take a difference from and the full sequence with its reset is sent.
    if (m_attribute < 0) {
        append(sgr_sequence(attribute, mode));
    } else {
        assert(m_size + 48 <= m_capacity);
        m_size += write_sgr_change(m_out + m_size, static_cast<std::uint8_t>(m_attribute), attribute, mode);
    }
    m_attribute = attribute;
    // The attribute has replaced the pen, so the next set_pen must write even if its pen equals
    // m_pen.
    m_pen_known = false;
}

void TerminalWriter::set_pen(const vt::Pen& pen) {
    vt::Pen colours = pen;
    colours.link = 0;  // set apart, by OSC 8
    // With the link cleared in the copy, pens that differ only in their link compare equal and
    // send nothing.
    if (m_pen_known && colours == m_pen) return;
    m_pen = colours;
    m_pen_known = true;
    // Makes the next set_attribute send a full sequence, as the pen may have set renditions that a
    // PC attribute does not have.
    m_attribute = -1;
    assert(m_size + max_pen_sgr <= m_capacity);
    m_size += write_pen_sgr(m_out + m_size, colours);
}

void TerminalWriter::set_link(std::uint16_t link, const vt::ScreenModel& model) {
    // Only the number is compared, so a number must keep its meaning while it is in force.
    if (link == m_link) return;
    const vt::ScreenModel::Link l = model.link(link);
    append("\x1b]8;");
    append(l.parameters);
    append(";");
    append(l.uri);
    append("\x1b\\");
    m_link = link;
}

void TerminalWriter::set_line_drawing(bool on) {
    if (on == m_line_drawing) return;
    // ESC ( 0 selects the DEC line-drawing set as G0, ESC ( B returns to ASCII.
    append(on ? "\x1b(0" : "\x1b(B");
    m_line_drawing = on;
}

void TerminalWriter::model_character(const vt::ScreenModel& model, const vt::Cell& cell) {
    // The set must be switched before the character's bytes, which the terminal reads through it.
    set_line_drawing(cell.dec_graphics);
    if (model.encoding() == vt::Encoding::EightBit) {
        const char32_t c = cell.dec_graphics ? cell.source : cell.character;
        // Codes 0x80 to 0x9F are control codes in an 8-bit terminal, so they become '?' like
        // anything above 0xFF. U+00E9 goes out as the byte 0xE9, U+20AC as '?'.
        const char byte = c < 0x80 || (c >= 0xA0 && c <= 0xFF) ? static_cast<char>(c) : '?';
        append({&byte, 1});
        return;
    }
    char bytes[max_utf8_bytes];
    if (cell.dec_graphics) {
        bytes[0] = static_cast<char>(cell.source);
        append({bytes, 1});
    } else {
        append({bytes, write_utf8(bytes, cell.character)});
    }
    for (char32_t mark : cell.marks) {  // the set changes no mark: none is in its range
        if (mark != 0) append({bytes, write_utf8(bytes, mark)});
    }
}

}  // namespace host
