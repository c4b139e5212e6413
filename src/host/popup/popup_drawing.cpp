// Around each drawing: the cursor, pen, link, character sets and modes put aside
// and back, and the moves it makes. The drawing never uses the terminal's
// saved cursor (the program may rely on its own), and puts aside only the modes
// that would move or change what it writes: origin mode, insert mode, a graphic
// character set, a hyperlink.
#include "host/popup/popup_screen.hpp"

#include <algorithm>

namespace host {

int PopupScreen::shown_columns(const vt::ScreenModel& model, int row) {
    const int columns = model.size().columns;
    return model.line(row).size == vt::LineSize::Single ? columns : std::max(columns / 2, 1);
}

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
        // no set changes, takes it, on the first cell outside the window, painted
        // back at once; end_drawing shifts again.
        int cell = 0;
        const int last = model.size().rows * model.size().columns - 1;
        while (cell < last && !paintable(model, cell % model.size().columns, cell / model.size().columns)) ++cell;
        const int column = cell % model.size().columns, row = cell / model.size().columns;
        m_writer.move_absolute(column, row);
        m_writer.append(" ");
        m_repeat_is_last = false;
        m_writer.forget_cursor();
        m_writer.forget_rendition();
        paint_cell(model, column, row);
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

}  // namespace host
