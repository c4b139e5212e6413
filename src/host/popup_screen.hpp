// The pop-up over a resident copy's program: before the hot key can open it,
// text memory gets the program's screen from the mirror (in code page 437 and
// the PC's colours); while it is open, the cells where text memory differs from
// that are drawn from text memory, and every cell drawn is painted back from the
// mirror, at full fidelity, once text memory is the program's again. Around each
// drawing the program's cursor, pen, character sets and modes are put back.
#pragma once
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/cp437_glyphs.hpp"
#include "host/glyph_widths.hpp"
#include "host/output_scanner.hpp"
#include "host/screen_mirror.hpp"
#include "host/sgr.hpp"
#include "pc/machine.hpp"

#include <vterm.h>

namespace host {

class PopupScreen {
public:
    PopupScreen(ColourMode mode, GlyphSet glyphs) : m_mode(mode), m_glyphs(glyphs) {}

    // Text memory takes the program's screen; the mirror is caught up first.
    void project(pc::Machine& pc, ScreenMirror& mirror);
    // Whether a projection is in force: a window may be open or drawn.
    bool active() const { return m_active; }
    // After a resize, Ctrl-L or a print on the terminal: at the next render of a
    // window the program's whole screen is painted again from the mirror (the
    // terminal may have reflowed its lines), the window over it.
    void invalidate() { m_repaint_all = true; }

    // The bytes that bring the terminal up to date; empty when nothing changed.
    // Valid until the next call.
    std::string_view render(const pc::Machine& pc, ScreenMirror& mirror, const OutputScanner::Modes& modes);

    static constexpr int rows = pc::text_rows;
    static constexpr int columns = max_text_columns;

private:
    struct Cell {
        std::uint8_t character = ' ';
        std::uint8_t attribute = 0x07;
        bool operator==(const Cell&) const = default;
    };
    static constexpr std::size_t capacity = 96 * rows * columns;

    struct Pen {
        bool bold, italic, blink, reverse, strike;
        int underline;
        VTermColor foreground, background;
    };

    void append(std::string_view bytes);
    void append_pen(const Pen& pen);  // nothing when the terminal's pen is that already
    void append_eight_bit(char32_t c);
    static bool same_pen(const Pen& a, const Pen& b);
    void append_number(int n);
    void move_to(int column, int row);
    void paint_from_mirror(const ScreenMirror& mirror, int column, int row);
    void repaint_line(const ScreenMirror& mirror, int row);
    void make_line_single(const ScreenMirror& mirror, int row);
    void repaint_last_character(const ScreenMirror& mirror);
    void begin_drawing(const OutputScanner::Modes& modes);
    void end_drawing(const ScreenMirror& mirror, const OutputScanner::Modes& modes);

    ColourMode m_mode;
    GlyphSet m_glyphs;
    GlyphWidths m_widths;
    bool m_active = false;
    bool m_repaint_all = false;
    int m_columns = 0;  // of text memory at the projection
    std::array<Cell, rows * columns> m_projection{};
    std::array<Cell, rows * columns> m_shown{};
    std::bitset<rows * columns> m_drawn;  // showing text memory, not the program's cell
    std::bitset<rows> m_made_single;      // double-width lines shown single under the window
    int m_cursor_column = -1;             // where our drawing left the cursor; -1 unknown
    int m_cursor_row = -1;
    int m_attribute = -1;                 // the SGR our drawing left; -1 unknown
    Pen m_pen{};                          // the pen painting back from the mirror left
    bool m_pen_known = false;
    bool m_paste_marked = false;          // bracketed paste turned on for the window
    std::array<char, capacity> m_out;
    std::size_t m_out_size = 0;
};

}  // namespace host
