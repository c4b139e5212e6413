// Projection, drawing and painting back. The drawing never uses the terminal's
// saved cursor (the program may rely on its own), and puts aside only the modes
// that would move or change what it writes: origin mode, insert mode, a graphic
// character set, a hyperlink.
#include "host/popup/popup_screen.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "host/writer/cp437_glyphs.hpp"
#include "host/writer/pen_sgr.hpp"
#include "vt/char_width.hpp"

namespace host {

namespace {

// The nearest PC colour of a cell's colour: 16 for a foreground, 8 for a background.
int pc_colour(const vt::Colour& colour, int count, int default_colour) {
    switch (colour.kind) {
    case vt::ColourKind::Default: return default_colour;
    case vt::ColourKind::Palette16: return cga_colour_of_ansi(colour.index) & (count - 1);
    case vt::ColourKind::Palette256: {
        if (colour.index < 16) return cga_colour_of_ansi(colour.index) & (count - 1);
        const Rgb rgb = rgb_of_palette256(colour.index);
        return nearest_cga_colour(rgb.red, rgb.green, rgb.blue, count);
    }
    case vt::ColourKind::Rgb: return nearest_cga_colour(colour.index, colour.green, colour.blue, count);
    }
    return default_colour;
}

std::uint8_t pc_attribute(const vt::Pen& pen, bool screen_reversed) {
    int foreground = pc_colour(pen.foreground, 16, 0x07);
    int background = pc_colour(pen.background, 8, 0x00);
    if (pen.has(vt::attr::reverse) != screen_reversed) std::swap(foreground, background), background &= 0x07;
    return static_cast<std::uint8_t>(background << 4 | foreground);
}

// The sequence that makes a line double-width or double-height as the model has
// it; none for a single-width line.
std::string_view line_attribute(vt::LineSize size) {
    switch (size) {
    case vt::LineSize::Single: return "";
    case vt::LineSize::DoubleWidth: return "\x1b#6";
    case vt::LineSize::DoubleTop: return "\x1b#3";
    case vt::LineSize::DoubleBottom: return "\x1b#4";
    }
    return "";
}

int shown_columns(const vt::ScreenModel& model, int row) {
    const int columns = model.size().columns;
    return model.line(row).size == vt::LineSize::Single ? columns : std::max(columns / 2, 1);
}

// Whether writing the cell again leaves the program's last character as the one a
// REP repeats (a mark written after it would be taken for it).
bool shows_last_character(const vt::ScreenModel& model, const vt::Cell& cell) {
    const char32_t written = cell.dec_graphics ? cell.source : cell.character;
    return written == model.last_character() && cell.marks[0] == 0 && written != vt::erased;
}

}  // namespace

// A terminal takes a double-width line's columns as its half's, and a line feed
// onto one brings the cursor into that half: a move by rows to, from or across one
// is not sure, so it goes by position.
void PopupScreen::move_to(const vt::ScreenModel& model, int column, int row) {
    const int from = m_writer.cursor_row();
    if (from >= 0 && from != row) {
        for (int r = std::min(from, row); r <= std::max(from, row); ++r) {
            if (model.line(r).size == vt::LineSize::Single) continue;
            m_writer.forget_cursor();
            break;
        }
    }
    m_writer.move_to(column, row);
}

void PopupScreen::project(pc::Machine& pc, const vt::ScreenModel& model) {
    const vt::Size size = model.size();
    const bool reversed = model.modes().reverse_screen;
    m_columns = std::min(static_cast<int>(pc.column_count()), columns);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < m_columns; ++column) {
            Cell c;
            if (row < size.rows && column < size.columns) {
                const vt::Cell cell = model.cell(column, row);
                c.character = cell.width == 0 || cell.character == vt::erased ? ' ' : cp437_character_for(cell.character);
                c.attribute = pc_attribute(cell.pen, reversed);
            }
            pc.set_cell(column, row, c.character, c.attribute);
            m_projection[static_cast<std::size_t>(row * columns + column)] = c;
        }
    }
    m_drawn.reset();
    m_made_single.reset();
    m_active = true;
    m_repeat_is_last = true;  // the terminal has had all the program's output
}

void PopupScreen::paint_cell(const vt::ScreenModel& model, int column, int row) {
    vt::Cell cell = model.cell(column, row);
    bool blank = false;
    if (cell.width == 0 && column > 0) {
        // The right half of a wide character: the whole character is painted, or a
        // blank where its left half is still under the window.
        if (drawn(column - 1, row)) {
            blank = true;
        } else {
            --column;
            cell = model.cell(column, row);
        }
    }
    int width = cell.width == 2 ? 2 : 1;
    // Half of it would be under the window: a blank until the window goes.
    if (width == 2 && drawn(column + 1, row)) blank = true;
    move_to(model, column, row);
    m_writer.set_link(cell.pen.link, model);
    m_writer.set_pen(cell.pen);
    if (blank) {
        m_writer.set_line_drawing(false);
        m_writer.append(" ");
        m_repeat_is_last = false;
        width = 1;
    } else if (cell.character == vt::erased) {
        // Never written since it was erased: erased again, not written with a blank,
        // so that it is the same cell to the terminal. The cursor stays.
        m_writer.append("\x1b[X");
        return;
    } else {
        m_writer.model_character(model, cell);
        note_painted(model, cell, column, row);
    }
    m_writer.advance(width);
    // At the end of a double-width line's shown half the terminal waits to wrap too.
    if (column + width >= shown_columns(model, row)) m_writer.forget_cursor();
}

void PopupScreen::begin_drawing(const vt::ScreenModel& model) {
    const vt::Modes& modes = model.modes();
    const vt::Charsets& sets = model.charsets();
    m_writer.append("\x1b[?25l");
    if (modes.origin) m_writer.append("\x1b[?6l");
    if (modes.insert) m_writer.append("\x1b[4l");
    if (sets.designations[0] != 'B') m_writer.append("\x1b(B");
    if (sets.gl != 0) m_writer.append("\x0f");
    m_writer.assume_line_drawing(false);
    m_writer.assume_link(model.pen().link);
    m_repeat_column = m_repeat_row = -1;
    m_writer.forget_cursor();
    m_writer.forget_rendition();
    m_writer.set_columns(model.size().columns);
    // Moves by rows only where no scroll region stops them and a line feed is no new line.
    m_writer.allow_row_moves(model.scroll_region() == vt::ScrollRegion{0, model.size().rows - 1} &&
                             !model.modes().new_line);
    if (sets.single_shift != 0) {
        // A single shift waits for the program's next character: a space, which
        // no set changes, takes it, on a cell painted back at once; end_drawing
        // shifts again.
        m_writer.move_absolute(0, 0);
        m_writer.append(" ");
        m_repeat_is_last = false;
        m_writer.forget_cursor();
        m_writer.forget_rendition();
        paint_cell(model, 0, 0);
    }
}

// A REP repeats the last character the terminal was given, which the window's
// glyphs and the notice change (and the shell's output during a stop). The
// program's output is held while a window is shown, so the drawing that leaves
// none gives the terminal the program's last character again: it paints last a
// cell that shows it, this drawing's own where it painted one.
void PopupScreen::note_painted(const vt::ScreenModel& model, const vt::Cell& cell, int column, int row) {
    m_repeat_is_last = shows_last_character(model, cell);
    if (!m_repeat_is_last) return;
    m_repeat_column = column;
    m_repeat_row = row;
}

// Whether the cell can be painted whole: shown, and not under the window.
bool PopupScreen::paintable(const vt::ScreenModel& model, int column, int row) const {
    const vt::Cell cell = model.cell(column, row);
    return column < shown_columns(model, row) && cell.width != 0 && !drawn(column, row) &&
           !(cell.width == 2 && drawn(column + 1, row));
}

void PopupScreen::put_back_last_character(const vt::ScreenModel& model) {
    if (m_repeat_is_last) return;
    if (m_repeat_row >= 0 && paintable(model, m_repeat_column, m_repeat_row)) {
        paint_cell(model, m_repeat_column, m_repeat_row);
        return;
    }
    const vt::Size size = model.size();
    for (int row = 0; row < size.rows; ++row) {
        for (int column = 0; column < shown_columns(model, row); ++column) {
            if (!shows_last_character(model, model.cell(column, row)) || !paintable(model, column, row)) continue;
            paint_cell(model, column, row);
            return;
        }
    }
    write_last_character_on_erased_cell(model);
}

// Where no cell shows the program's last character any more: it is written on
// an erased cell, which is erased again (as paint_cell() erases one), or on two
// for a wide one.
void PopupScreen::write_last_character_on_erased_cell(const vt::ScreenModel& model) {
    const char32_t last = model.last_character();
    if (last == vt::erased) return;
    const int width = last >= 0x300 && vt::char_width(last) == 2 ? 2 : 1;
    // (two erased alike, for a wide one: one ECH erases both)
    const auto erased = [&](int column, int row) {
        const vt::Cell cell = model.cell(column, row);
        return cell.character == vt::erased && cell.width == 1 && !drawn(column, row) &&
               cell.pen == model.cell(column + 1 - width, row).pen;
    };
    const vt::Size size = model.size();
    for (int row = 0; row < size.rows; ++row) {
        for (int column = 0; column + width <= shown_columns(model, row); ++column) {
            if (!erased(column, row) || (width == 2 && !erased(column + 1, row))) continue;
            vt::Cell written = model.cell(column, row);
            written.character = last;
            move_to(model, column, row);
            m_writer.set_link(written.pen.link, model);
            m_writer.set_pen(written.pen);
            m_writer.model_character(model, written);
            m_writer.forget_cursor();  // it may wait to wrap
            move_to(model, column, row);
            m_writer.append(width == 2 ? "\x1b[2X" : "\x1b[X");
            m_repeat_is_last = true;
            return;
        }
    }
}

void PopupScreen::end_drawing(const vt::ScreenModel& model, bool window_shown) {
    const vt::Cursor cursor = model.cursor();
    const vt::Modes& modes = model.modes();
    const vt::Charsets& sets = model.charsets();
    // A cursor that waits to wrap is put back by painting its cell last, which
    // also makes it the character a REP repeats; no move may follow, and setting
    // origin mode would move it. Under the open window it waits for the close.
    // (the last column shown: on a double-width line, of its half, while it is shown double)
    const bool made_single = cursor.row < rows && m_made_single.test(static_cast<std::size_t>(cursor.row));
    const int last_column = shown_columns(model, cursor.row) - 1;
    const bool put_wait = cursor.pending_wrap && !modes.origin && !made_single && !drawn(last_column, cursor.row) &&
                          !drawn(last_column - 1, cursor.row);
    if (put_wait) {
        paint_cell(model, last_column, cursor.row);
    } else if (!window_shown) {
        put_back_last_character(model);
    }
    m_writer.set_link(model.pen().link, model);
    if (sets.designations[0] != 'B' || m_writer.line_drawing()) {
        const char designation[3] = {'\x1b', '(', static_cast<char>(sets.designations[0])};
        m_writer.append({designation, 3});
    }
    m_writer.assume_line_drawing(false);
    if (sets.gl == 1) m_writer.append("\x0e");
    if (sets.gl == 2) m_writer.append("\x1bn");
    if (sets.gl == 3) m_writer.append("\x1bo");
    if (modes.insert) m_writer.append("\x1b[4h");
    if (modes.origin) m_writer.append("\x1b[?6h");
    m_writer.forget_cursor();
    // In origin mode rows count from the scroll region's top.
    const int row = std::max(cursor.row - (modes.origin ? model.scroll_region().top : 0), 0);
    if (!put_wait) move_to(model, cursor.column, row);
    m_writer.set_pen(model.pen());  // the program's pen, as its next character would have it
    if (modes.cursor_visible) m_writer.append("\x1b[?25h");
    if (sets.single_shift == 2) m_writer.append("\x1bN");  // moves no cursor, ends no wait to wrap
    if (sets.single_shift == 3) m_writer.append("\x1bO");
}

// A double-width or double-height line shows only the left half of its columns:
// while the window is drawn on it, it is made single-width, so that each of the
// window's cells lands where text memory has it.
void PopupScreen::make_line_single(const vt::ScreenModel& model, int row) {
    if (m_made_single.test(static_cast<std::size_t>(row))) return;
    if (model.line(row).size == vt::LineSize::Single) return;
    move_to(model, 0, row);
    m_writer.append("\x1b#5");
    m_writer.forget_cursor();
    m_made_single.set(static_cast<std::size_t>(row));
}

// A line the window has left: erased whole, given its width and height again, and
// painted again from the model, so that the terminal holds the very cells it had,
// written and erased alike.
void PopupScreen::repaint_line(const vt::ScreenModel& model, int row) {
    move_to(model, 0, row);
    m_writer.append("\x1b[0m\x1b[2K");
    m_writer.forget_rendition();
    // A single-width line is made so too: the terminal's may have moved (its own
    // output after a stop, its layout after a resize).
    const vt::LineSize size = model.line(row).size;
    m_writer.append(size == vt::LineSize::Single ? "\x1b#5" : line_attribute(size));
    if (row < rows) m_made_single.reset(static_cast<std::size_t>(row));
    // Erasing a line ends the wrap of the line before it on the terminal: the
    // wrap is made again with this line's first character.
    int first = 0;
    if (row > 0 && rewrap_line(model, row - 1)) first = model.cell(0, row).width == 2 ? 2 : 1;
    const int shown = shown_columns(model, row);
    for (int column = first; column < shown; ++column) {
        const vt::Cell cell = model.cell(column, row);
        const bool plain_erased = cell.character == vt::erased && cell.pen.background.kind == vt::ColourKind::Default &&
                                  !cell.pen.has(vt::attr::reverse);
        if (cell.width == 0 || plain_erased) continue;
        paint_cell(model, column, row);
    }
    rewrap_line(model, row);
}

// A line the program's text wrapped from is wrapped again, so that the terminal
// keeps the two lines one (its selection and reflow take them together): its last
// cell written again, then the next line's first without a move. False where
// that cannot be done without writing a cell the model does not show.
bool PopupScreen::rewrap_line(const vt::ScreenModel& model, int row) {
    const vt::Size size = model.size();
    const int last = size.columns - 1;
    if (!model.line(row).wrapped || row + 1 >= size.rows || row == model.scroll_region().bottom ||
        !model.modes().autowrap || model.line(row).size != vt::LineSize::Single ||
        model.line(row + 1).size != vt::LineSize::Single) {
        return false;
    }
    const vt::Cell end = model.cell(last, row);
    const vt::Cell next = model.cell(0, row + 1);
    const int end_column = end.width == 0 ? last - 1 : last;
    if (end_column < 0 || model.cell(end_column, row).character == vt::erased || next.character == vt::erased ||
        next.width == 0 || drawn(end_column, row) || drawn(last, row) || drawn(0, row + 1) ||
        (next.width == 2 && drawn(1, row + 1))) {
        return false;
    }
    paint_cell(model, last, row);
    m_writer.set_link(next.pen.link, model);
    m_writer.set_pen(next.pen);
    m_writer.model_character(model, next);
    note_painted(model, next, 0, row + 1);
    m_writer.set_cursor(next.width == 2 ? 2 : 1, row + 1);
    return true;
}

// On a terminal shrunk below the window's size: the program's whole screen and,
// while the window is open, a notice in its colours; the window is drawn whole
// again once the terminal has grown back. Returns false when the terminal fits.
bool PopupScreen::render_too_small(const pc::Machine& pc, const vt::ScreenModel& model) {
    const vt::Size size = model.size();
    if (fits_calculator({size.columns, size.rows})) {
        if (m_notice_shown) m_repaint_all = true;  // grown back: everything again
        m_notice_shown = false;
        return false;
    }
    int window_attribute = -1;  // of the first cell where text memory is not the program's
    for (int i = 0; i < rows * m_columns && window_attribute < 0; ++i) {
        const int row = i / m_columns, column = i % m_columns;
        const Cell memory = m_closing ? m_projection[static_cast<std::size_t>(row * columns + column)]
                                      : Cell{pc.cell_character(column, row), pc.cell_attribute(column, row)};
        if (memory != m_projection[static_cast<std::size_t>(row * columns + column)]) window_attribute = memory.attribute;
    }
    const bool open = window_attribute >= 0;
    if (open && m_notice_shown && !m_repaint_all) return true;
    begin_drawing(model);
    m_drawn.reset();  // before the lines: no wide character is cut by a window not shown
    for (int row = 0; row < size.rows; ++row) repaint_line(model, row);
    if (open) {
        move_to(model, 0, 0);
        // Plain text: no hyperlink or line-drawing set of the program's painting.
        m_writer.set_link(0, model);
        m_writer.set_line_drawing(false);
        m_writer.set_attribute(static_cast<std::uint8_t>(window_attribute), m_mode);
        const std::string_view notice = too_small_for_window;
        const std::size_t shown = std::min(notice.size(), static_cast<std::size_t>(shown_columns(model, 0)));
        m_writer.append(notice.substr(0, shown));
        m_writer.advance(static_cast<int>(shown));
        m_repeat_is_last = false;
        for (std::size_t c = 0; c < shown; ++c) m_drawn.set(c);  // painted back when it goes
    }
    if (!open && m_paste_marked && !model.modes().bracketed_paste) {
        m_writer.append("\x1b[?2004l");
        m_paste_marked = false;
    }
    end_drawing(model, open);
    m_notice_shown = open;
    m_repaint_all = false;
    if (!open) m_active = false;
    return true;
}

std::string_view PopupScreen::render(const pc::Machine& pc, const vt::ScreenModel& model) {
    m_writer.start_frame();
    if (!m_active) return {};
    if (render_too_small(pc, model)) return m_writer.frame();
    const vt::Size size = model.size();
    const bool reversed = model.modes().reverse_screen;
    int shown_cols = std::min(m_columns, size.columns);
    int shown_rows = std::min(rows, size.rows);
    bool drawing = false;
    bool window_left = false;
    bool painted_all = m_repaint_all;
    if (painted_all) {
        // The program's whole screen first, then the window over it.
        begin_drawing(model);
        drawing = true;
        for (int row = 0; row < size.rows; ++row) repaint_line(model, row);
    }
    for (int row = 0; row < rows; ++row) {
        std::bitset<columns> paint;
        bool window_on_line = false;
        for (int column = 0; column < m_columns; ++column) {
            std::size_t i = static_cast<std::size_t>(row * columns + column);
            Cell memory = m_closing ? m_projection[i] : Cell{pc.cell_character(column, row), pc.cell_attribute(column, row)};
            bool differs = memory != m_projection[i];
            bool visible = row < shown_rows && column < shown_cols;
            window_on_line = window_on_line || differs;
            if (differs) {
                if (visible && (!m_drawn[i] || m_shown[i] != memory || m_repaint_all)) {
                    if (!drawing) begin_drawing(model);
                    drawing = true;
                    make_line_single(model, row);
                    move_to(model, column, row);
                    m_writer.set_link(0, model);
                    m_writer.set_line_drawing(false);
                    if (reversed && memory.attribute != m_writer.attribute()) {
                        // On a screen shown reversed the window is drawn reversed:
                        // shown as it is. Each attribute is then set whole.
                        m_writer.forget_rendition();
                        m_writer.set_attribute(memory.attribute, m_mode);
                        m_writer.append("\x1b[7m");
                    }
                    m_writer.set_attribute(memory.attribute, m_mode);
                    m_writer.append(cp437_glyph(memory.character, m_glyphs));
                    m_repeat_is_last = false;
                    m_writer.advance(1);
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
        if (!drawing) begin_drawing(model);
        drawing = true;
        if (!window_on_line) {
            repaint_line(model, row);
            continue;
        }
        for (int column = 0; column < m_columns; ++column) {
            if (paint.test(static_cast<std::size_t>(column))) paint_cell(model, column, row);
        }
    }
    // While the window is shown the terminal marks pastes, which the window types;
    // a program that had not asked for that gets its terminal back without it,
    // also where the window's last cells were on a row the terminal does not show.
    if (window_left != m_paste_marked && !model.modes().bracketed_paste) {
        m_writer.append(window_left ? "\x1b[?2004h" : "\x1b[?2004l");
        m_paste_marked = window_left;
    }
    // The drawing that leaves no window also gives back the program's last character.
    if (!drawing && !window_left && !m_repeat_is_last) begin_drawing(model), drawing = true;
    if (drawing) end_drawing(model, window_left);
    m_repaint_all = false;
    if (!window_left) m_active = false;  // the program's screen is whole again
    return m_writer.frame();
}

// The modes that change what the terminal sends, as the program set them; paste
// brackets also while a window is shown, which marks pastes to type them.
void PopupScreen::append_input_modes(const vt::ScreenModel& model) {
    const vt::Modes& modes = model.modes();
    m_writer.append(modes.cursor_keys ? "\x1b[?1h" : "\x1b[?1l");
    m_writer.append(modes.keypad ? "\x1b=" : "\x1b>");
    m_writer.append(modes.bracketed_paste || m_paste_marked ? "\x1b[?2004h" : "\x1b[?2004l");
    m_writer.append(modes.focus_reports ? "\x1b[?1004h" : "\x1b[?1004l");
    m_writer.append("\x1b[?9l\x1b[?1000l\x1b[?1001l\x1b[?1002l\x1b[?1003l\x1b[?1005l\x1b[?1006l\x1b[?1015l");
    for (int mode : {static_cast<int>(modes.mouse), static_cast<int>(modes.mouse_encoding)}) {
        if (mode == 0) continue;
        m_writer.append("\x1b[?");
        m_writer.append_number(mode);
        m_writer.append("h");
    }
}

std::string_view PopupScreen::redraw_after_stop(pc::Machine& pc, const vt::ScreenModel& model) {
    m_writer.start_frame();
    // Inside a sequence or character of the program's no byte may come between
    // its own: nothing is drawn then. (An open window has the terminal at ground.)
    if (!m_active && !model.at_ground()) return {};
    // With no window, text memory takes the program's screen so that nothing
    // differs from it: the drawing is the program's screen alone, after which no
    // projection is in force.
    if (!m_active) project(pc, model);
    m_repeat_is_last = false;  // the shell's output came after the program's
    m_repaint_all = true;
    render(pc, model);  // the frame the input modes follow
    append_input_modes(model);
    return m_writer.frame();
}

std::string_view PopupScreen::close(const pc::Machine& pc, const vt::ScreenModel& model) {
    if (!m_active) return {};
    // Every cell where text memory differs is given back, as render() does once
    // text memory is the program's again.
    m_closing = true;
    std::string_view out = render(pc, model);
    m_closing = false;
    return out;
}

}  // namespace host
