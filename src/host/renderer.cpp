// Text memory to terminal output, cell by cell against the last frame drawn.
#include "host/renderer.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <optional>

#include "host/cp437_glyphs.hpp"
#include "host/decimal_text.hpp"

namespace host {

namespace {
constexpr std::string_view clear_screen = "\x1b[0m\x1b[2J";  // plain colours first: 2J fills with them
}  // namespace

void Renderer::set_terminal_size(TerminalSize size) {
    m_terminal = size;
    m_too_small = !fits_calculator(size);
    m_full_redraw = true;
}

void Renderer::append(std::string_view bytes) {
    assert(m_out_size + bytes.size() <= capacity);
    std::memcpy(m_out.data() + m_out_size, bytes.data(), bytes.size());
    m_out_size += bytes.size();
}

void Renderer::append_number(int n) {
    assert(m_out_size + max_decimal_digits <= capacity);
    m_out_size += write_decimal(m_out.data() + m_out_size, n);
}

void Renderer::move_cursor(int column, int row) {
    append("\x1b[");
    append_number(row + 1);
    append(";");
    append_number(column + 1);
    append("H");
}

namespace {
// ESC [ n final, the count left out when it is 1.
std::size_t relative_bytes(int count) { return 3 + (count > 1 ? decimal_digits(count) : 0); }
}  // namespace

void Renderer::append_relative(int count, char final_byte) {
    append("\x1b[");
    if (count > 1) append_number(count);
    append(std::string_view(&final_byte, 1));
}

// From a known position the shortest of: the absolute move, or a move up or down
// (line feeds, as the output is raw) and one along the row (backspaces, a carriage
// return first, or retyping the cells passed over where that changes nothing).
void Renderer::move_to(int column, int row) {
    if (m_cursor_row < 0 || m_cursor_column < 0) {
        move_cursor(column, row);
        return;
    }
    const int down = row - m_cursor_row;
    const int right = column - m_cursor_column;
    enum class Way { None, Forward, Retype, Back, Backspaces, Return } way = Way::None;
    std::size_t along = 0;
    if (right > 0) {
        way = Way::Forward;
        along = relative_bytes(right);
        if (down == 0 && static_cast<std::size_t>(right) < along && can_retype(m_cursor_column, column, row)) {
            way = Way::Retype;
            along = static_cast<std::size_t>(right);
        }
    } else if (right < 0) {
        way = static_cast<std::size_t>(-right) <= relative_bytes(-right) ? Way::Backspaces : Way::Back;
        along = std::min(static_cast<std::size_t>(-right), relative_bytes(-right));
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
    if (vertical + along >= 4 + decimal_digits(row + 1) + decimal_digits(column + 1)) {
        move_cursor(column, row);
        return;
    }
    if (line_feeds) {
        for (int i = 0; i < down; ++i) append("\n");
    } else if (down != 0) {
        append_relative(down < 0 ? -down : down, down < 0 ? 'A' : 'B');
    }
    switch (way) {
    case Way::None: break;
    case Way::Forward: append_relative(right, 'C'); break;
    case Way::Retype:
        for (int c = m_cursor_column; c < column; ++c) append(cp437_glyph(last_cell(c, row).character, m_glyphs));
        break;
    case Way::Backspaces:
        for (int i = 0; i < -right; ++i) append("\b");
        break;
    case Way::Back: append_relative(-right, 'D'); break;
    case Way::Return:
        append("\r");
        if (column > 0) append_relative(column, 'C');
        break;
    }
}

// The cells from `from` up to `to` on the row show one-byte glyphs in the current
// rendition, so writing them again moves the cursor and changes nothing.
bool Renderer::can_retype(int from, int to, int row) const {
    for (int c = from; c < to; ++c) {
        Cell cell = last_cell(c, row);
        if (cell.attribute != m_attribute || cp437_glyph(cell.character, m_glyphs).size() != 1) return false;
    }
    return true;
}

// In place of a clipped screen, in plain colours, as far as the width allows.
void Renderer::draw_notice() {
    append(clear_screen);
    move_cursor(0, 0);
    append(too_small_notice.substr(0, static_cast<std::size_t>(std::max(m_terminal.columns, 0))));
    m_attribute = -1;
    m_cursor_column = m_cursor_row = -1;
}

// Where the active page lies in text memory, when every visible cell of it can be
// read there directly: an even page offset that does not run past its segment.
std::optional<std::uint32_t> Renderer::page_start(const pc::Machine& pc, int rows) {
    std::uint32_t offset = pc.page_offset();
    std::uint32_t span = 2u * static_cast<std::uint32_t>(rows * pc.column_count());
    if (offset % 2 != 0 || offset + span > 0x10000) return std::nullopt;
    return (static_cast<std::uint32_t>(pc.text_segment()) << 4) + offset - pc::text_memory_base;
}

void Renderer::draw_cell(int column, int row, Cell cell) {
    if (row != m_cursor_row || column != m_cursor_column) move_to(column, row);
    if (cell.attribute != m_attribute) {
        if (m_attribute < 0) {
            append(sgr_sequence(cell.attribute, m_mode));
        } else {
            assert(m_out_size + max_sgr_bytes <= capacity);
            m_out_size += write_sgr_change(m_out.data() + m_out_size, static_cast<std::uint8_t>(m_attribute),
                                           cell.attribute, m_mode);
        }
        m_attribute = cell.attribute;
    }
    append(cp437_glyph(cell.character, m_glyphs));
    m_cursor_row = row;
    m_cursor_column = column + 1;
    // In the last column the terminal waits to wrap: the next cell needs a move.
    if (m_cursor_column >= m_terminal.columns) m_cursor_row = -1;
}

// A cell is drawn when it would look different: a blank whose attribute changed
// only in what a blank does not show is left as the terminal has it.
void Renderer::update_cell(int column, int row, Cell cell, bool full) {
    Cell& last = m_last[cell_index(column, row)];
    if (!full && cell == last) return;
    if (!full && cell.character == last.character && blank_looks_same(cell.attribute, last.attribute) &&
        cp437_glyph(cell.character, m_glyphs) == " ") {
        return;
    }
    last = cell;
    draw_cell(column, row, cell);
}

std::string_view Renderer::render(const pc::Machine& pc) {
    m_out_size = 0;
    if (m_too_small) {
        // Drawn once; the frame after the terminal grows back is drawn whole.
        if (m_full_redraw) draw_notice();
        m_full_redraw = false;
        return {m_out.data(), m_out_size};
    }
    int columns = std::min({static_cast<int>(pc.column_count()), m_terminal.columns, max_text_columns});
    int rows = std::min(pc::text_rows, m_terminal.rows);
    columns = std::max(columns, 0);
    rows = std::max(rows, 0);
    if (columns != m_drawn_columns || rows != m_drawn_rows) m_full_redraw = true;
    bool full = m_full_redraw;
    if (full) {
        append(clear_screen);
        m_attribute = -1;
        m_cursor_column = m_cursor_row = -1;
    }
    std::optional<std::uint32_t> start = page_start(pc, rows);
    const std::uint32_t row_bytes = 2u * pc.column_count();
    // Only blocks written since the last frame can differ from it, while the page
    // read is laid out as that frame read it.
    bool compare_all = full || !start || start != m_drawn_start || row_bytes != m_drawn_row_bytes;
    if (start) {
        const std::uint8_t* text = pc.text_memory();
        for (int row = 0; row < rows; ++row) {
            std::uint32_t row_at = *start + static_cast<std::uint32_t>(row) * row_bytes;
            int column = 0;
            while (column < columns) {
                std::uint32_t at = row_at + 2u * static_cast<std::uint32_t>(column);
                std::uint32_t block = at / pc::text_block_bytes;
                int block_end = column + static_cast<int>((pc::text_block_bytes * (block + 1) - at) / 2);
                block_end = std::min(block_end, columns);
                if (!compare_all && pc.text_block_stamp(block) <= m_drawn_writes) {
                    column = block_end;
                    continue;
                }
                for (; column < block_end; ++column) {
                    std::uint32_t cell_at = row_at + 2u * static_cast<std::uint32_t>(column);
                    update_cell(column, row, {text[cell_at], text[cell_at + 1]}, full);
                }
            }
        }
    } else {
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                update_cell(column, row, {pc.cell_character(column, row), pc.cell_attribute(column, row)}, full);
            }
        }
    }
    m_full_redraw = false;
    m_drawn_columns = columns;
    m_drawn_rows = rows;
    m_drawn_start = start;
    m_drawn_row_bytes = row_bytes;
    m_drawn_writes = pc.text_write_count();
    return {m_out.data(), m_out_size};
}

}  // namespace host
