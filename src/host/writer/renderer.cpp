// Text memory to terminal output, cell by cell against the last frame drawn.
#include "host/writer/renderer.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <optional>

#include "host/writer/cp437_glyphs.hpp"

namespace host {

namespace {
constexpr std::string_view clear_screen = "\x1b[0m\x1b[2J";  // plain colours first: 2J fills with them
}  // namespace

void Renderer::set_terminal_size(TerminalSize size) {
    m_terminal = size;
    m_writer.set_columns(size.columns);
    m_too_small = !fits_calculator(size);
    m_full_redraw = true;
}

// Retyping one or two cells already shown is shorter than any move along a row.
void Renderer::move_to(int column, int row) {
    const int right = column - m_writer.cursor_column();
    if (row == m_writer.cursor_row() && m_writer.cursor_column() >= 0 && right > 0 && right <= 2 &&
        can_retype(m_writer.cursor_column(), column, row)) {
        for (int c = m_writer.cursor_column(); c < column; ++c) m_writer.append(cp437_glyph(last_cell(c, row).character, m_glyphs));
        m_writer.set_cursor(column, row);
        return;
    }
    m_writer.move_to(column, row);
}

// The cells from `from` up to `to` on the row show one-byte glyphs in the current
// rendition, so writing them again moves the cursor and changes nothing.
bool Renderer::can_retype(int from, int to, int row) const {
    for (int c = from; c < to; ++c) {
        Cell cell = last_cell(c, row);
        if (cell.attribute != m_writer.attribute() || cp437_glyph(cell.character, m_glyphs).size() != 1) return false;
    }
    return true;
}

// In place of a clipped screen, in plain colours, as far as the width allows.
void Renderer::draw_notice() {
    m_writer.append(clear_screen);
    m_writer.move_absolute(0, 0);
    m_writer.append(too_small_notice.substr(0, static_cast<std::size_t>(std::max(m_terminal.columns, 0))));
    m_writer.forget_rendition();
    m_writer.forget_cursor();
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
    move_to(column, row);
    m_writer.set_attribute(cell.attribute, m_mode);
    m_writer.append(cp437_glyph(cell.character, m_glyphs));
    m_writer.advance(1);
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
    m_writer.start_frame();
    if (m_too_small) {
        // Drawn once; the frame after the terminal grows back is drawn whole.
        if (m_full_redraw) draw_notice();
        m_full_redraw = false;
        return m_writer.frame();
    }
    int columns = std::min({static_cast<int>(pc.column_count()), m_terminal.columns, max_text_columns});
    int rows = std::min(pc::text_rows, m_terminal.rows);
    columns = std::max(columns, 0);
    rows = std::max(rows, 0);
    if (columns != m_drawn_columns || rows != m_drawn_rows) m_full_redraw = true;
    bool full = m_full_redraw;
    if (full) {
        m_writer.append(clear_screen);
        m_writer.forget_rendition();
        m_writer.forget_cursor();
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
    return m_writer.frame();
}

}  // namespace host
