// The character a REP repeats, given back to the terminal once no window is shown.
#include "host/popup/popup_screen.hpp"
#include "vt/char_width.hpp"

namespace host {

namespace {

// Whether writing the cell again leaves the program's last character as the one a
// REP repeats (a mark written after it would be taken for it).
bool shows_last_character(const vt::ScreenModel& model, const vt::Cell& cell) {
    const char32_t written = cell.dec_graphics ? cell.source : cell.character;
    return written == model.last_character() && cell.marks[0] == 0 && written != vt::erased;
}

}  // namespace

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

}  // namespace host
