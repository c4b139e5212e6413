// A frame: the cells where text memory differs from the projection drawn from it,
// the cells it no longer differs in painted back, or the notice on a terminal too
// small for the window.
#include "host/popup/popup_screen.hpp"

#include <algorithm>
#include <bitset>

#include "host/writer/cp437_glyphs.hpp"

namespace host {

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
        const Cell memory = text_memory(pc, column, row);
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
        // The program's whole screen first, then the window over it: the cells it
        // takes now are known first (not those of the last frame, nor a notice's),
        // so that a wide character one of them cuts is painted as a blank.
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < m_columns; ++column) {
                const std::size_t i = static_cast<std::size_t>(row * columns + column);
                m_drawn[i] = text_memory(pc, column, row) != m_projection[i] && row < shown_rows && column < shown_cols;
            }
        }
        begin_drawing(model);
        drawing = true;
        for (int row = 0; row < size.rows; ++row) repaint_line(model, row);
    }
    for (int row = 0; row < rows; ++row) {
        std::bitset<columns> paint;
        bool window_on_line = false;
        for (int column = 0; column < m_columns; ++column) {
            std::size_t i = static_cast<std::size_t>(row * columns + column);
            Cell memory = text_memory(pc, column, row);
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

}  // namespace host
