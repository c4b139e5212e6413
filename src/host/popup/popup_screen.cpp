// The drawings other than a frame: the screen again after a stop, with the input
// modes the program chose, and the window taken away at once.
#include "host/popup/popup_screen.hpp"

namespace host {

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
