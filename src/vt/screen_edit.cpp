// What the screen does with characters and controls: printing with wrap, insert
// mode, wide and combining characters; line feeds and scrolling inside the
// region; erasing, inserting and deleting; the cursor and its saved copy.
#include <algorithm>
#include <cstring>

#include "vt/char_width.hpp"
#include "vt/dec_graphics.hpp"
#include "vt/screen_model.hpp"

namespace vt {

namespace {
constexpr char32_t pound_sign = U'\u00A3';
constexpr char32_t zero_width_joiner = U'\u200D';
}

void ScreenModel::move_to(int column, int row) {
    m_cursor.row = std::clamp(row, 0, m_size.rows - 1);
    m_cursor.column = std::clamp(column, 0, line_columns(m_cursor.row) - 1);
    m_cursor.pending_wrap = false;
}

// In origin mode rows count from the region's top and stay inside it.
void ScreenModel::move_to_origin_row(int column, int row) {
    if (m_modes.origin) row = std::clamp(row + m_region.top, m_region.top, m_region.bottom);
    move_to(column, row);
}

void ScreenModel::scroll_up(int top, int bottom, int count) {
    count = std::min(count, bottom - top + 1);
    if (count <= 0) return;
    std::vector<int>& order = screen().order;
    std::rotate(order.begin() + top, order.begin() + top + count, order.begin() + bottom + 1);
    for (int r = bottom - count + 1; r <= bottom; ++r) row_info(r) = {Line{}, 0, erase_pen()};
}

void ScreenModel::scroll_down(int top, int bottom, int count) {
    count = std::min(count, bottom - top + 1);
    if (count <= 0) return;
    std::vector<int>& order = screen().order;
    std::rotate(order.begin() + top, order.begin() + bottom + 1 - count, order.begin() + bottom + 1);
    for (int r = top; r < top + count; ++r) row_info(r) = {Line{}, 0, erase_pen()};
}

void ScreenModel::line_feed() {
    m_cursor.pending_wrap = false;
    if (m_cursor.row == m_region.bottom) {
        scroll_up(m_region.top, m_region.bottom, 1);
    } else if (m_cursor.row < m_size.rows - 1) {
        ++m_cursor.row;
    }
    if (m_cursor.column >= line_columns(m_cursor.row)) m_cursor.column = line_columns(m_cursor.row) - 1;
}

void ScreenModel::reverse_index() {
    m_cursor.pending_wrap = false;
    if (m_cursor.row == m_region.top) {
        scroll_down(m_region.top, m_region.bottom, 1);
    } else if (m_cursor.row > 0) {
        --m_cursor.row;
    }
}

// The character waiting at the end of the line goes on at the start of the next.
void ScreenModel::wrap_line() {
    row_info(m_cursor.row).line.wrapped = true;
    line_feed();
    m_cursor.column = 0;
}

void ScreenModel::erase_cells(int row, int from, int to) {
    from = std::max(from, 0);
    to = std::min(to, m_size.columns);
    if (from >= to) return;
    Row& r = row_info(row);
    const Pen pen = erase_pen();
    if (to >= m_size.columns && (from <= r.used || r.fill == pen)) {
        // The tail: only the count and the pen change.
        if (from <= r.used) r.used = from;
        r.fill = pen;
    } else if (to >= m_size.columns) {
        // Past the cells written, where the tail had another pen: the cells up
        // to `from` keep it.
        writable(row, from - 1);
        r.used = from;
        r.fill = pen;
    } else {
        Cell* cells = writable(row, to - 1);
        const Cell blank = erased_with(pen);
        fill_cells(cells + from, cells + to, blank);
    }
    Cell* cells = row_cells(row);
    // A wide character cut in half is erased whole.
    if (from > 0 && from - 1 < r.used && cells[from - 1].width == 2) {
        cells[from - 1] = Cell{};
        cells[from - 1].pen = pen;
    }
    if (to < r.used && cells[to].width == 0) {
        cells[to] = Cell{};
        cells[to].pen = pen;
    }
}

void ScreenModel::erase_rows(int from, int to) {
    for (int r = std::max(from, 0); r < std::min(to, m_size.rows); ++r) row_info(r) = {Line{}, 0, erase_pen()};
}

// ICH and DCH: the row's cells move, halves of a wide character split by the move
// are erased, and the cells made blank take the pen's background.
// The whole row moves, on a double-width line its hidden half too, so that no
// wide character is split at the half: made real whole, the count cut to it;
// null when nothing moves.
Cell* ScreenModel::row_to_move(int& count) {
    count = std::min(count, m_size.columns - m_cursor.column);
    if (count <= 0) return nullptr;
    m_cursor.pending_wrap = false;
    return writable(m_cursor.row, m_size.columns - 1);
}

void ScreenModel::insert_cells(int count) {
    const int row = m_cursor.row, column = m_cursor.column, end = m_size.columns;
    Cell* cells = row_to_move(count);
    if (cells == nullptr) return;
    const Cell blank = erased_with(erase_pen());
    const bool split = cells[column].width == 0;
    std::memmove(static_cast<void*>(cells + column + count), cells + column,
                 static_cast<std::size_t>(end - column - count) * sizeof(Cell));
    fill_cells(cells + column, cells + column + count, blank);
    if (split && column > 0) cells[column - 1] = blank;
    if (split && column + count < end) cells[column + count] = blank;
    if (cells[end - 1].width == 2) cells[end - 1] = blank;  // pushed half off the end
    blank_across_half(row);
}

// On a double-width line no wide character may lie across the shown half's edge:
// a move of the row's cells that put one there erases it.
void ScreenModel::blank_across_half(int row) {
    const int half = line_columns(row);
    if (half >= m_size.columns || half < 1) return;
    Cell* cells = row_cells(row);
    if (half - 1 >= row_info(row).used || cells[half - 1].width != 2) return;
    const Cell blank = erased_with(erase_pen());
    cells[half - 1] = blank;
    cells[half] = blank;
}

void ScreenModel::delete_cells(int count) {
    const int row = m_cursor.row, column = m_cursor.column, end = m_size.columns;
    Cell* cells = row_to_move(count);
    if (cells == nullptr) return;
    const Cell blank = erased_with(erase_pen());
    if (cells[column].width == 0 && column > 0) cells[column - 1] = blank;
    std::memmove(static_cast<void*>(cells + column), cells + column + count,
                 static_cast<std::size_t>(end - column - count) * sizeof(Cell));
    fill_cells(cells + end - count, cells + end, blank);
    if (cells[column].width == 0) cells[column] = blank;
    blank_across_half(row);
}

void ScreenModel::insert_lines(int count) {
    if (m_cursor.row < m_region.top || m_cursor.row > m_region.bottom) return;
    scroll_down(m_cursor.row, m_region.bottom, count);
    m_cursor.column = 0;
    m_cursor.pending_wrap = false;
}

void ScreenModel::delete_lines(int count) {
    if (m_cursor.row < m_region.top || m_cursor.row > m_region.bottom) return;
    scroll_up(m_cursor.row, m_region.bottom, count);
    m_cursor.column = 0;
    m_cursor.pending_wrap = false;
}

void ScreenModel::tab_forward(int count) {
    const int last = line_columns(m_cursor.row) - 1;
    int column = m_cursor.column;
    while (count-- > 0 && column < last) {
        ++column;
        while (column < last && !m_tab_stops[static_cast<std::size_t>(column)]) ++column;
    }
    m_cursor.column = column;
    m_cursor.pending_wrap = false;
}

void ScreenModel::tab_backward(int count) {
    int column = m_cursor.column;
    while (count-- > 0 && column > 0) {
        --column;
        while (column > 0 && !m_tab_stops[static_cast<std::size_t>(column)]) --column;
    }
    m_cursor.column = column;
    m_cursor.pending_wrap = false;
}

void ScreenModel::save_cursor() { screen().saved = {m_cursor, m_pen, m_charsets, m_modes.origin}; }

void ScreenModel::restore_cursor() {
    const SavedCursor& saved = screen().saved;
    m_pen = saved.pen;
    m_charsets = saved.charsets;
    m_modes.origin = saved.origin;
    move_to(saved.cursor.column, saved.cursor.row);
}

void ScreenModel::set_alternate(bool on, bool save, bool clear) {
    if (on == m_alternate) return;
    if (on && save) save_cursor();
    m_alternate = on;
    if (clear && on) erase_rows(0, m_size.rows);
    if (!on && save) restore_cursor();
    m_cursor.pending_wrap = false;
}

void ScreenModel::align_pattern() {
    m_region = {0, m_size.rows - 1};
    for (int r = 0; r < m_size.rows; ++r) {
        row_info(r) = {Line{}, 0, Pen{}};
        Cell* cells = writable(r, m_size.columns - 1);
        Cell e;
        e.character = 'E';
        fill_cells(cells, cells + m_size.columns, e);
    }
    move_to(0, 0);
}

// One character of any width: the character set translates it, a pending wrap
// takes effect, a wide one that does not fit wraps whole, insert mode pushes the
// line right, and half a wide character written over is erased.
void ScreenModel::print(char32_t c) {
    const std::uint8_t set_index = m_charsets.single_shift ? m_charsets.single_shift : m_charsets.gl;
    const std::uint8_t set = m_charsets.designations[set_index];
    m_charsets.single_shift = 0;
    const bool dec_graphics = set == '0' && is_dec_graphic(c);
    const char32_t shown = dec_graphics ? dec_graphic(c) : set == 'A' && c == '#' ? pound_sign : c;
    const int width = c < 0x300 ? 1 : printed_width(c);
    if (width < 0 || c == zero_width_joiner) return;  // the terminal shows and keeps nothing of it
    if (width == 0) {
        // A combining mark goes on the character before the cursor, or on the one
        // waiting to wrap.
        int column = m_cursor.pending_wrap ? m_cursor.column : m_cursor.column - 1;
        if (column < 0 || column >= row_info(m_cursor.row).used) return;
        Cell* cells = row_cells(m_cursor.row);
        if (cells[column].width == 0 && column > 0) --column;
        if (cells[column].character == erased) return;
        for (char32_t& mark : cells[column].marks) {
            if (mark == 0) {
                mark = c;
                break;
            }
        }
        return;
    }
    m_last_character = c;
    int end = line_columns(m_cursor.row);
    if (m_cursor.pending_wrap && m_modes.autowrap) wrap_line(), end = line_columns(m_cursor.row);
    if (m_cursor.column >= end) m_cursor.column = end - 1;  // past the shown half of a double-width line
    if (width == 2 && m_cursor.column + 2 > end) {
        if (end < 2) return;
        if (!m_modes.autowrap) {
            m_cursor.column = end - 2;
        } else {
            wrap_line();
            end = line_columns(m_cursor.row);
        }
    }
    m_cursor.pending_wrap = false;
    const int column = m_cursor.column, row = m_cursor.row;
    if (m_modes.insert) insert_cells(width);
    const int used = row_info(row).used;
    Cell* cells = row_cells(row);
    // Half a wide character written over is erased, with no pen at all, as the
    // terminal blanks it (past the shown half of a double-width line too: its
    // cells are kept).
    if (column < used && cells[column].width == 0 && column > 0) {
        cells[column - 1] = Cell{};
    }
    const int after = column + width;
    if (after < used && cells[after].width == 0) {
        cells[after] = Cell{};
    }
    cells_to_write(row, column, after - 1);
    // Field by field: a cell built aside and copied whole would be stored narrow
    // and loaded wide, which stalls.
    Cell& written = cells[column];
    written.character = shown;
    written.marks = {};
    written.width = static_cast<std::uint8_t>(width) & 3;
    written.dec_graphics = dec_graphics;
    written.source = dec_graphics ? static_cast<std::uint8_t>(c) : 0;
    written.pen = m_pen;
    if (width == 2) {
        Cell right;
        right.pen = m_pen;
        right.width = 0;
        cells[column + 1] = right;
    }
    if (after >= end) {
        m_cursor.column = end - 1;
        m_cursor.pending_wrap = m_modes.autowrap;
    } else {
        m_cursor.column = after;
    }
}

// A run of narrow characters (printable ASCII as bytes, or decoded) in a set that
// shows them as they are, outside insert mode: the common case, written a line's
// piece at a time.
template <typename Char>
void ScreenModel::print_run(const Char* text, std::size_t count) {
    if (count == 0) return;
    Cell blank;
    blank.pen = m_pen;
    while (count > 0) {
        if (m_cursor.pending_wrap) {
            if (m_modes.autowrap) {
                wrap_line();
            } else {
                // Each character overwrites the last column: only the last one shows.
                text += count - 1;
                count = 1;
                m_cursor.pending_wrap = false;
            }
        }
        const int row = m_cursor.row, end = line_columns(row);
        if (m_cursor.column >= end) m_cursor.column = end - 1;  // past the shown half of a double-width line
        const int column = m_cursor.column;
        const int n = static_cast<int>(std::min<std::size_t>(count, static_cast<std::size_t>(end - column)));
        const int after = column + n;
        const int used = row_info(row).used;
        Cell* cells = row_cells(row);
        // Half a wide character written over is erased, with no pen at all.
        if (column < used && cells[column].width == 0 && column > 0) cells[column - 1] = Cell{};
        if (after < used && cells[after].width == 0) cells[after] = Cell{};
        cells_to_write(row, column, after - 1);
        // Each cell copied whole from one made before the loop, then given its
        // character: field by field, the width's bits would be read from the
        // cell written over first.
        Cell* const first = cells + column;
        for (int i = 0; i < n; ++i) {
            std::memcpy(static_cast<void*>(first + i), &blank, sizeof(Cell));
            first[i].character = static_cast<char32_t>(text[i]);
        }
        text += n;
        count -= static_cast<std::size_t>(n);
        m_last_character = static_cast<char32_t>(text[-1]);
        if (after >= end) {
            m_cursor.column = end - 1;
            m_cursor.pending_wrap = true;  // without autowrap it only marks the last column taken
        } else {
            m_cursor.column = after;
        }
    }
    if (!m_modes.autowrap) m_cursor.pending_wrap = false;
}

template void ScreenModel::print_run(const std::uint8_t*, std::size_t);
template void ScreenModel::print_run(const char32_t*, std::size_t);

}  // namespace vt
