// Painting back from the model: a cell the window has left, a line whole with its
// width, height and wrap, and a line made single-width while the window is on it.
#include "host/popup/popup_screen.hpp"

namespace host {

namespace {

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

}  // namespace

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

}  // namespace host
