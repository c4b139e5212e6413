// The pop-up over a resident copy's program: before the hot key can open it,
// text memory gets the program's screen from the screen model (in code page 437
// and the PC's colours); while it is open, the cells where text memory differs
// from that are drawn from text memory, and every cell drawn is painted back from
// the model, every attribute kept, once text memory is the program's again.
// Around each drawing the program's cursor, pen, link, character sets and modes
// are put back.
#pragma once
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "host/writer/cp437_glyphs.hpp"
#include "host/popup/number_picking.hpp"
#include "host/writer/sgr.hpp"
#include "host/terminal_size.hpp"
#include "host/writer/terminal_writer.hpp"
#include "pc/machine.hpp"
#include "vt/screen_model.hpp"

namespace host {

// Shown in the window's colours while the terminal is too small for the window.
inline constexpr std::string_view too_small_for_window = "needs 80x24";
static_assert(min_columns == 80 && min_rows == 24, "the notice names the smallest size");

class PopupScreen {
public:
    PopupScreen(ColourMode mode, GlyphSet glyphs) : m_mode(mode), m_glyphs(glyphs) {}
    PopupScreen(const PopupScreen&) = delete;
    PopupScreen& operator=(const PopupScreen&) = delete;

    // Text memory takes the program's screen.
    void project(pc::Machine& pc, const vt::ScreenModel& model);
    // Whether a projection is in force: a window may be open or drawn.
    bool active() const { return m_active; }
    // After a resize, Ctrl-L or a print on the terminal: at the next render of a
    // window the program's whole screen is painted again from the model (the
    // terminal may have reflowed its lines), the window over it.
    void invalidate() { m_repaint_all = true; }

    // The bytes that bring the terminal up to date; empty when nothing changed.
    // Valid until the next call.
    std::string_view render(const pc::Machine& pc, const vt::ScreenModel& model);
    // Back from a stop, when another program (the shell that ran us) may have
    // written over the screen and set the terminal's modes: the program's whole
    // screen painted again from the model, an open window over it, and the input
    // modes the program chose (cursor keys, keypad, paste brackets, focus and mouse
    // reports) set again. Nothing where the program's output stopped inside a
    // sequence or character, since no byte may come between its bytes.
    std::string_view redraw_after_stop(pc::Machine& pc, const vt::ScreenModel& model);
    // The window taken away at once, as ESC would close it, for a relay that ends
    // while it is open: every cell it drew painted back from the model. Nothing
    // when no window is drawn.
    std::string_view close(const pc::Machine& pc, const vt::ScreenModel& model);
    // While a number is picked: the window taken away as close() does, the hints
    // drawn over the program's screen in the PC attribute given, and the next render
    // paints that screen whole again with the window over it.
    std::string_view show_hints(const pc::Machine& pc, const vt::ScreenModel& model,
                                std::span<const NumberHint> hints, std::uint8_t attribute);

    static constexpr int rows = pc::text_rows;
    static constexpr int columns = max_text_columns;

private:
    struct Cell {
        std::uint8_t character = ' ';
        std::uint8_t attribute = 0x07;
        bool operator==(const Cell&) const = default;
    };
    static constexpr std::size_t capacity = 96 * rows * columns;

    // What the window shows in a cell: text memory's, or while it closes the projection's.
    Cell text_memory(const pc::Machine& pc, int column, int row) const {
        return m_closing ? m_projection[static_cast<std::size_t>(row * columns + column)]
                         : Cell{pc.cell_character(column, row), pc.cell_attribute(column, row)};
    }
    bool drawn(int column, int row) const {
        return row >= 0 && row < rows && column >= 0 && column < columns &&
               m_drawn[static_cast<std::size_t>(row * columns + column)];
    }
    // The columns a line shows: on a double-width line, its half.
    static int shown_columns(const vt::ScreenModel& model, int row);
    void move_to(const vt::ScreenModel& model, int column, int row);
    bool render_too_small(const pc::Machine& pc, const vt::ScreenModel& model);
    void paint_cell(const vt::ScreenModel& model, int column, int row);
    void repaint_line(const vt::ScreenModel& model, int row);
    bool rewrap_line(const vt::ScreenModel& model, int row);
    void make_line_single(const vt::ScreenModel& model, int row);
    bool paintable(const vt::ScreenModel& model, int column, int row) const;
    void put_back_last_character(const vt::ScreenModel& model);
    void write_last_character_on_erased_cell(const vt::ScreenModel& model);
    void note_painted(const vt::ScreenModel& model, const vt::Cell& cell, int column, int row);
    void begin_drawing(const vt::ScreenModel& model);
    void append_input_modes(const vt::ScreenModel& model);
    // `window_shown`: a window or notice stays on the terminal after this drawing.
    void end_drawing(const vt::ScreenModel& model, bool window_shown);

    ColourMode m_mode;
    GlyphSet m_glyphs;
    bool m_active = false;
    bool m_repaint_all = false;
    bool m_notice_shown = false;  // the terminal is too small: the notice in place of the window
    bool m_closing = false;  // text memory is taken as the program's everywhere
    int m_columns = 0;  // of text memory at the projection
    std::array<Cell, rows * columns> m_projection{};
    std::array<Cell, rows * columns> m_shown{};
    std::bitset<rows * columns> m_drawn;  // showing text memory, not the program's cell
    std::bitset<rows> m_made_single;      // double-width lines shown single under the window
    bool m_paste_marked = false;          // bracketed paste turned on for the window
    // The last cell this drawing painted that shows the character a REP repeats,
    // and whether the terminal's last character is the program's.
    int m_repeat_column = -1;
    int m_repeat_row = -1;
    bool m_repeat_is_last = true;
    std::array<char, capacity> m_out;
    TerminalWriter m_writer{m_out};
};

}  // namespace host
