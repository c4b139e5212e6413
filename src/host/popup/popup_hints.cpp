// The hints of a number pick, drawn over the program's screen with the window
// taken away; painting the screen whole again afterwards puts back every cell
// they covered.
#include <algorithm>

#include "host/popup/popup_screen.hpp"

namespace host {

std::string_view PopupScreen::show_hints(const pc::Machine& pc, const vt::ScreenModel& model,
                                         std::span<const NumberHint> hints, std::uint8_t attribute) {
    if (!m_active) {
        m_writer.start_frame();
        return {};
    }
    (void)close(pc, model);  // starts the frame; the window's cells show the program's again
    m_active = true;
    begin_drawing(model);
    for (const NumberHint& hint : hints) {
        const ScreenNumber& number = hint.number;
        const int letters = static_cast<int>(hint.letter_count);
        // A hint at the end of a row starts early enough to fit (on a double-width
        // line, in its shown half).
        const int columns = shown_columns(model, number.row);
        move_to(model, std::max(std::min(number.column, columns - letters), 0), number.row);
        m_writer.set_link(0, model);
        m_writer.set_line_drawing(false);
        m_writer.set_attribute(attribute, m_mode);
        for (char letter : hint.text()) {
            m_writer.append({&letter, 1});
            m_writer.advance(1);
        }
    }
    m_repeat_is_last = false;
    end_drawing(model, true);  // the program's output waits for the window
    m_repaint_all = true;
    return m_writer.frame();
}

}  // namespace host
