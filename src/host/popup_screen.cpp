// Projection, drawing and painting back. The drawing never uses the terminal's
// saved cursor (the program may rely on its own), and puts aside only the modes
// that would move or change what it writes: origin mode, insert mode, a graphic
// character set.
#include "host/popup_screen.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <vterm.h>

#include "host/cp437_glyphs.hpp"
#include "host/decimal_text.hpp"
#include "host/utf8_encoding.hpp"

namespace host {

namespace {

constexpr std::uint32_t wide_continuation = static_cast<std::uint32_t>(-1);  // libvterm's right half

// The nearest PC colour of a libvterm colour: 16 for a foreground, 8 for a background.
int pc_colour(VTermScreen* screen, VTermColor colour, int count, int default_colour) {
    if ((count == 16 && VTERM_COLOR_IS_DEFAULT_FG(&colour)) || (count == 8 && VTERM_COLOR_IS_DEFAULT_BG(&colour))) {
        return default_colour;
    }
    if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16) {
        return cga_colour_of_ansi(colour.indexed.idx) & (count - 1);
    }
    vterm_screen_convert_color_to_rgb(screen, &colour);
    return nearest_cga_colour(colour.rgb.red, colour.rgb.green, colour.rgb.blue, count);
}

std::uint8_t pc_attribute(VTermScreen* screen, const VTermScreenCell& cell) {
    int foreground = pc_colour(screen, cell.fg, 16, 0x07);
    int background = pc_colour(screen, cell.bg, 8, 0x00);
    if (cell.attrs.reverse) std::swap(foreground, background), background &= 0x07;
    return static_cast<std::uint8_t>(background << 4 | foreground);
}

// The sequence that makes a line double-width or double-height as the mirror has
// it; none for a single-width line.
std::string_view line_attribute(const VTermLineInfo& line) {
    if (line.doubleheight != 0) return line.doubleheight == 1 ? "\x1b#3" : "\x1b#4";
    return line.doublewidth ? "\x1b#6" : "";
}

// A cell's own reverse video, which libvterm reports with the screen's folded in.
bool pen_reverse(const ScreenMirror& mirror, const VTermScreenCell& cell) {
    return (cell.attrs.reverse != 0) != mirror.screen_reversed();
}


}  // namespace

void PopupScreen::append(std::string_view bytes) {
    assert(m_out_size + bytes.size() <= capacity);
    std::memcpy(m_out.data() + m_out_size, bytes.data(), bytes.size());
    m_out_size += bytes.size();
}

void PopupScreen::append_number(int n) { m_out_size += write_decimal(m_out.data() + m_out_size, n); }

void PopupScreen::move_to(int column, int row) {
    if (column == m_cursor_column && row == m_cursor_row) return;
    append("\x1b[");
    append_number(row + 1);
    append(";");
    append_number(column + 1);
    append("H");
    m_cursor_column = column;
    m_cursor_row = row;
}

void PopupScreen::project(pc::Machine& pc, ScreenMirror& mirror) {
    mirror.catch_up();
    VTermScreen* screen = mirror.screen();
    TerminalSize size = mirror.size();
    m_columns = std::min(static_cast<int>(pc.column_count()), columns);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < m_columns; ++column) {
            Cell c;
            if (row < size.rows && column < size.columns) {
                VTermScreenCell cell{};
                vterm_screen_get_cell(screen, {row, column}, &cell);
                std::uint32_t code = cell.chars[0];
                c.character = code == wide_continuation ? ' ' : cp437_character_for(code);
                c.attribute = pc_attribute(screen, cell);
            }
            pc.set_cell(column, row, c.character, c.attribute);
            m_projection[static_cast<std::size_t>(row * columns + column)] = c;
        }
    }
    m_drawn.reset();
    m_made_single.reset();
    m_active = true;
}

// SGR from a clean state; colours in the program's own form where it can be
// told (the 8 and 16 colours as 30..37 and 90..97), else 256 or RGB.
bool PopupScreen::same_pen(const Pen& a, const Pen& b) {
    VTermColor af = a.foreground, bf = b.foreground, ab = a.background, bb = b.background;
    return a.bold == b.bold && a.italic == b.italic && a.blink == b.blink && a.reverse == b.reverse &&
           a.strike == b.strike && a.underline == b.underline && vterm_color_is_equal(&af, &bf) &&
           vterm_color_is_equal(&ab, &bb);
}

void PopupScreen::append_pen(const Pen& pen) {
    if (m_pen_known && same_pen(pen, m_pen)) return;  // the terminal's pen already
    m_pen = pen;
    m_pen_known = true;
    append("\x1b[0");
    if (pen.bold) append(";1");
    if (pen.italic) append(";3");
    if (pen.underline == VTERM_UNDERLINE_SINGLE) append(";4");
    if (pen.underline == VTERM_UNDERLINE_DOUBLE) append(";21");
    if (pen.underline == VTERM_UNDERLINE_CURLY) append(";4:3");
    if (pen.blink) append(";5");
    if (pen.reverse) append(";7");
    if (pen.strike) append(";9");
    for (bool foreground : {true, false}) {
        const VTermColor& c = foreground ? pen.foreground : pen.background;
        if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) continue;
        if (VTERM_COLOR_IS_INDEXED(&c)) {
            int index = c.indexed.idx;
            append(";");
            if (index < 8) {
                append_number((foreground ? 30 : 40) + index);
            } else if (index < 16) {
                append_number((foreground ? 90 : 100) + index - 8);
            } else {
                append(foreground ? "38;5;" : "48;5;");
                append_number(index);
            }
        } else {
            append(foreground ? ";38;2;" : ";48;2;");
            append_number(c.rgb.red);
            append(";");
            append_number(c.rgb.green);
            append(";");
            append_number(c.rgb.blue);
        }
    }
    append("m");
}

// A character for a terminal of an 8-bit character set: ASCII and the characters
// A0h..FFh as their bytes, the line-drawing characters through the DEC graphics
// set (as the program drew them), anything else as '?'.
void PopupScreen::append_eight_bit(char32_t c) {
    // The DEC special graphics for 60h..7Eh, as libvterm reads them.
    static constexpr char32_t dec_graphics[] = {
        U'\u25C6', U'\u2592', U'\u2409', U'\u240C', U'\u240D', U'\u240A', U'\u00B0', U'\u00B1',
        U'\u2424', U'\u240B', U'\u2518', U'\u2510', U'\u250C', U'\u2514', U'\u253C', U'\u23BA',
        U'\u23BB', U'\u2500', U'\u23BC', U'\u23BD', U'\u251C', U'\u2524', U'\u2534', U'\u252C',
        U'\u2502', U'\u2A7D', U'\u2A7E', U'\u03C0', U'\u2260', U'\u00A3', U'\u00B7'};
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        char byte = static_cast<char>(c);
        append({&byte, 1});
        return;
    }
    for (std::size_t i = 0; i < std::size(dec_graphics); ++i) {
        if (dec_graphics[i] != c) continue;
        char sequence[] = {'\x1b', '(', '0', static_cast<char>(0x60 + i), '\x1b', '(', 'B'};
        append({sequence, sizeof sequence});
        return;
    }
    append("?");
}

void PopupScreen::paint_from_mirror(const ScreenMirror& mirror, int column, int row) {
    VTermScreen* screen = mirror.screen();
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen, {row, column}, &cell);
    if (cell.chars[0] == wide_continuation && column > 0) {
        // The right half of a wide character: the whole character is painted.
        --column;
        vterm_screen_get_cell(screen, {row, column}, &cell);
    }
    // A terminal blanks the other half of a wide character written over in part;
    // libvterm keeps it: a wide character without its right half is shown blank,
    // and the right half left after a narrow one is blanked.
    const int glyph_width = cell.chars[0] == 0 ? 1 : m_widths.width_of(cell.chars[0]);
    // A combining character alone in its cell, which libvterm keeps and a terminal
    // would put on the character before: shown blank too.
    // And a C1 control (80h..9Fh), which libvterm keeps as a character of a cell and
    // a terminal takes as no character: shown blank as well.
    const bool c1_control = cell.chars[0] >= 0x80 && cell.chars[0] < 0xA0;
    const bool lost_right_half = (glyph_width == 2 && cell.width != 2) || glyph_width == 0 || c1_control;
    const bool stale_right_half = glyph_width <= 1 && cell.width == 2;
    int width = glyph_width == 2 && cell.width == 2 ? 2 : 1;
    bool covers_window = width == 2 && row < rows && column + 1 < columns &&
                         m_drawn[static_cast<std::size_t>(row * columns + column + 1)];
    move_to(column, row);
    append_pen({cell.attrs.bold != 0, cell.attrs.italic != 0, cell.attrs.blink != 0, pen_reverse(mirror, cell),
                cell.attrs.strike != 0, static_cast<int>(cell.attrs.underline), cell.fg, cell.bg});
    m_attribute = -1;
    char bytes[max_utf8_bytes];
    if (covers_window || lost_right_half) {
        // Half of it would be under the window (a blank until the window goes), it
        // has lost its right half, or it is a combining character alone or a C1 control.
        append(" ");
        width = 1;
    } else if (cell.chars[0] == 0) {
        // Never written since it was erased: erased again, not written with a blank,
        // so that it is the same cell to the terminal.
        append("\x1b[X");
        m_cursor_column = -1;
        return;
    } else {
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
            if (m_glyphs == GlyphSet::Utf8) {
                append({bytes, write_utf8(bytes, cell.chars[i])});
            } else {
                append_eight_bit(cell.chars[i]);
            }
        }
        if (stale_right_half) append("\x1b[X");  // the cursor stays
    }
    m_cursor_column = column + width;
    if (m_cursor_column >= mirror.size().columns) m_cursor_row = -1;  // the terminal waits to wrap
}

void PopupScreen::begin_drawing(const OutputScanner::Modes& modes) {
    append("\x1b[?25l");
    if (modes.origin) append("\x1b[?6l");
    if (modes.insert) append("\x1b[4l");
    if (modes.g0 != 'B') append("\x1b(B");
    if (modes.shift_out) append("\x0f");
    m_cursor_column = m_cursor_row = m_attribute = -1;
    m_pen_known = false;
}

// A REP repeats the last character the terminal was given: the drawing ends with
// a cell of the program's that shows the program's last character painted again,
// where one is on the screen and not under the window.
void PopupScreen::repaint_last_character(const ScreenMirror& mirror) {
    const char32_t last = mirror.last_character();
    if (last == 0) return;
    const TerminalSize size = mirror.size();
    // From the cursor back, where the program wrote it last.
    VTermPos cursor{};
    vterm_state_get_cursorpos(vterm_obtain_state(mirror.vterm()), &cursor);
    for (int n = 0; n < size.rows; ++n) {
        const int row = (cursor.row - n + size.rows) % size.rows;
        for (int column = size.columns - 1; column >= 0; --column) {
            if (row < rows && column < columns && m_drawn[static_cast<std::size_t>(row * columns + column)]) continue;
            VTermScreenCell cell{};
            vterm_screen_get_cell(mirror.screen(), {row, column}, &cell);
            if (cell.chars[0] != last || cell.chars[1] != 0 || m_widths.width_of(last) != cell.width) continue;
            if (cell.width == 2 && row < rows && column + 1 < columns &&
                m_drawn[static_cast<std::size_t>(row * columns + column + 1)]) {
                continue;
            }
            paint_from_mirror(mirror, column, row);
            return;
        }
    }
}

void PopupScreen::end_drawing(const ScreenMirror& mirror, const OutputScanner::Modes& modes) {
    VTermState* state = vterm_obtain_state(mirror.vterm());
    VTermPos cursor{};
    vterm_state_get_cursorpos(state, &cursor);
    const VTermLineInfo line = *vterm_state_get_lineinfo(state, cursor.row);
    // A cursor that waits to wrap is put back by painting its cell last, which
    // also makes it the character a REP repeats; no move may follow, and setting
    // origin mode would move it. Under the open window it waits for the close.
    const int last_column = mirror.size().columns - 1;
    const auto under_window = [&](int column) {
        return cursor.row < rows && column >= 0 && column < columns &&
               m_drawn[static_cast<std::size_t>(cursor.row * columns + column)];
    };
    // (a wide character's left half is in the column before)
    const bool put_wait = mirror.waits_to_wrap() && !modes.origin && !line.doublewidth &&
                          !under_window(last_column) && !under_window(last_column - 1);
    if (put_wait) {
        paint_from_mirror(mirror, last_column, cursor.row);
    } else {
        repaint_last_character(mirror);
    }
    char designation[3] = {'\x1b', '(', static_cast<char>(modes.g0)};
    if (modes.g0 != 'B') append({designation, 3});
    if (modes.shift_out) append("\x0e");
    if (modes.insert) append("\x1b[4h");
    if (modes.origin) append("\x1b[?6h");
    m_cursor_column = m_cursor_row = -1;
    // In origin mode rows count from the scroll region's top. Only the program's
    // own DECRC puts its cursor above the region then, where no move can: it is
    // placed at the region's top.
    const int row = std::max(cursor.row - (modes.origin ? modes.scroll_region_top - 1 : 0), 0);
    if (!put_wait) move_to(cursor.col, row);
    // The program's pen, as the next character it writes would have it.
    auto attribute = [state](VTermAttr a) {
        VTermValue v{};
        vterm_state_get_penattr(state, a, &v);
        return v;
    };
    append_pen({attribute(VTERM_ATTR_BOLD).boolean != 0, attribute(VTERM_ATTR_ITALIC).boolean != 0,
                attribute(VTERM_ATTR_BLINK).boolean != 0, attribute(VTERM_ATTR_REVERSE).boolean != 0,
                attribute(VTERM_ATTR_STRIKE).boolean != 0, attribute(VTERM_ATTR_UNDERLINE).number,
                attribute(VTERM_ATTR_FOREGROUND).color, attribute(VTERM_ATTR_BACKGROUND).color});
    if (mirror.cursor_visible()) append("\x1b[?25h");
    const bool shown_double = line.doublewidth && !(cursor.row < rows && m_made_single.test(static_cast<std::size_t>(cursor.row)));
    if (shown_double && cursor.col >= mirror.size().columns / 2) {
        // A cursor past the shown half of a double-width line, where making the
        // line double left it (until the program's next control sequence): placed
        // with the line single, after every control sequence, and the line made
        // double again, which moves no cursor and erases only the hidden half.
        append("\x1b#5");
        m_cursor_column = -1;
        move_to(cursor.col, row);
        append(line_attribute(line));
    }
}

// A double-width or double-height line shows only the left half of its columns:
// while the window is drawn on it, it is made single-width, so that each of the
// window's cells lands where text memory has it.
void PopupScreen::make_line_single(const ScreenMirror& mirror, int row) {
    if (m_made_single.test(static_cast<std::size_t>(row))) return;
    if (!vterm_state_get_lineinfo(vterm_obtain_state(mirror.vterm()), row)->doublewidth) return;
    move_to(0, row);
    append("\x1b#5");
    m_cursor_column = -1;
    m_made_single.set(static_cast<std::size_t>(row));
}

// A line the window has left: erased whole, given its width and height again, and
// painted again from the mirror, so that the terminal holds the very cells it had,
// written and erased alike.
void PopupScreen::repaint_line(const ScreenMirror& mirror, int row) {
    move_to(0, row);
    append("\x1b[0m\x1b[2K");
    m_attribute = -1;
    m_pen_known = false;
    const VTermLineInfo line = *vterm_state_get_lineinfo(vterm_obtain_state(mirror.vterm()), row);
    append(line_attribute(line));
    if (row < rows) m_made_single.reset(static_cast<std::size_t>(row));
    const int shown_columns = line.doublewidth ? mirror.size().columns / 2 : mirror.size().columns;
    VTermScreen* screen = mirror.screen();
    for (int column = 0; column < shown_columns; ++column) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen, {row, column}, &cell);
        // On a reversed screen an erased cell shows its foreground as well.
        bool plain_erased = cell.chars[0] == 0 && VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) && !pen_reverse(mirror, cell) &&
                            (!mirror.screen_reversed() || VTERM_COLOR_IS_DEFAULT_FG(&cell.fg));
        if (cell.chars[0] == wide_continuation || plain_erased) continue;
        paint_from_mirror(mirror, column, row);
    }
}

std::string_view PopupScreen::render(const pc::Machine& pc, ScreenMirror& mirror, const OutputScanner::Modes& modes) {
    m_out_size = 0;
    if (!m_active) return {};
    mirror.catch_up();
    TerminalSize size = mirror.size();
    int shown_columns = std::min(m_columns, size.columns);
    int shown_rows = std::min(rows, size.rows);
    bool drawing = false;
    bool window_left = false;
    bool painted_all = m_repaint_all;
    if (painted_all) {
        // The program's whole screen first, then the window over it.
        begin_drawing(modes);
        drawing = true;
        for (int row = 0; row < size.rows; ++row) repaint_line(mirror, row);
    }
    for (int row = 0; row < rows; ++row) {
        std::bitset<columns> paint;
        bool window_on_line = false;
        for (int column = 0; column < m_columns; ++column) {
            std::size_t i = static_cast<std::size_t>(row * columns + column);
            Cell memory{pc.cell_character(column, row), pc.cell_attribute(column, row)};
            bool differs = memory != m_projection[i];
            bool visible = row < shown_rows && column < shown_columns;
            window_on_line = window_on_line || differs;
            if (differs) {
                if (visible && (!m_drawn[i] || m_shown[i] != memory || m_repaint_all)) {
                    if (!drawing) begin_drawing(modes);
                    drawing = true;
                    make_line_single(mirror, row);
                    move_to(column, row);
                    if (memory.attribute != m_attribute) {
                        append(sgr_sequence(memory.attribute, m_mode));
                        // On a screen shown reversed the window is drawn reversed: shown as it is.
                        if (mirror.screen_reversed()) append("\x1b[7m");
                        m_attribute = memory.attribute;
                        m_pen_known = false;
                    }
                    append(cp437_glyph(memory.character, m_glyphs));
                    m_cursor_column = column + 1;
                    if (m_cursor_column >= size.columns) m_cursor_row = -1;
                }
                m_drawn[i] = visible;
                m_shown[i] = memory;
            } else if (m_drawn[i]) {
                if (!painted_all) paint.set(static_cast<std::size_t>(column));
                m_drawn[i] = false;
            }
        }
        window_left = window_left || window_on_line;
        if (paint.none() || row >= shown_rows) continue;
        if (!drawing) begin_drawing(modes);
        drawing = true;
        if (!window_on_line) {
            repaint_line(mirror, row);
            continue;
        }
        for (int column = 0; column < m_columns; ++column) {
            if (paint.test(static_cast<std::size_t>(column))) paint_from_mirror(mirror, column, row);
        }
    }
    if (drawing) {
        // While the window is shown the terminal marks pastes, which the window
        // types; a program that had not asked for that gets its terminal back
        // without it.
        if (window_left != m_paste_marked && !modes.bracketed_paste) {
            append(window_left ? "\x1b[?2004h" : "\x1b[?2004l");
            m_paste_marked = window_left;
        }
        end_drawing(mirror, modes);
    }
    m_repaint_all = false;
    if (!window_left) m_active = false;  // the program's screen is whole again
    return {m_out.data(), m_out_size};
}

}  // namespace host
