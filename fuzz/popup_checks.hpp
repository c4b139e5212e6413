// The checks of a pop-up over a program's screen, shared by the fuzz programs that
// draw one: while it is open every cell text memory changed shows it and every
// other cell the program's; once it has closed the terminal is the program's screen,
// cursor, pen, character sets and modes included. The terminal is a second screen
// model fed what the relay writes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/popup/popup_screen.hpp"
#include "host/writer/sgr.hpp"
#include "host/terminal_size.hpp"
#include "pc/machine.hpp"
#include "require.hpp"
#include "text_cells.hpp"
#include "vt/screen_model.hpp"

namespace fuzzing {

inline bool same_link(const vt::ScreenModel& a, std::uint16_t x, const vt::ScreenModel& b, std::uint16_t y) {
    const vt::ScreenModel::Link l = a.link(x), m = b.link(y);
    return l.parameters == m.parameters && l.uri == m.uri;
}

// Hyperlinks by their parameters and URI: each model numbers its own.
inline bool same_pen(const vt::ScreenModel& a, const vt::Pen& x, const vt::ScreenModel& b, const vt::Pen& y) {
    vt::Pen p = x, q = y;
    p.link = q.link = 0;
    return p == q && same_link(a, x.link, b, y.link);
}

// What a terminal cell shows against the program's: the same character, marks,
// width and pen. An erased cell shows only its background (the foreground too,
// reversed), and the right half of a wide character the left half's.
inline bool same_cell(const vt::ScreenModel& terminal, const vt::ScreenModel& program, int column, int row) {
    const vt::Cell a = terminal.cell(column, row), b = program.cell(column, row);
    if (a.width != b.width) return false;
    if (a.width == 0) return true;
    if (a.character != b.character || a.marks != b.marks || a.dec_graphics != b.dec_graphics) return false;
    if (a.character != vt::erased) return same_pen(terminal, a.pen, program, b.pen);
    const bool reversed = a.pen.has(vt::attr::reverse);
    return reversed == b.pen.has(vt::attr::reverse) && a.pen.background == b.pen.background &&
           (!reversed || a.pen.foreground == b.pen.foreground);
}

// The right half of a double-width line, which no terminal shows.
inline bool hidden(const vt::ScreenModel& program, int column, int row) {
    return program.line(row).size != vt::LineSize::Single && column >= program.size().columns / 2;
}

// A REP before the program's first character repeats what the terminal showed
// before the program started (a shell's prompt), which the window's glyphs and a
// shell's lines during a stop change and no drawing can give back: the second
// model starts with no last character only because it is new. So the program
// writes a character (then steps back over it) before any window or stop.
inline constexpr std::string_view first_character = "x\b";

struct TextCell {
    std::uint8_t character, attribute;
    bool operator==(const TextCell&) const = default;
};

// While the pop-up is open: a cell text memory changed shows it, any other the
// program's, but for a wide character that the window cuts in two.
inline void check_open(const pc::Machine& pc, const std::vector<TextCell>& projection, int text_columns,
                       const vt::ScreenModel& program, const vt::ScreenModel& terminal, host::ColourMode mode) {
    const vt::Size size = program.size();
    if (!host::fits_calculator({size.columns, size.rows})) {
        // Too small for the window: its notice over the program's screen, while
        // text memory holds a window at all.
        bool open = false;
        for (int i = 0; i < pc::text_rows * text_columns && !open; ++i) {
            const int row = i / text_columns, column = i % text_columns;
            open = TextCell{pc.cell_character(column, row), pc.cell_attribute(column, row)} !=
                   projection[static_cast<std::size_t>(i)];
        }
        const std::string_view notice = open ? host::too_small_for_window : "";
        for (int row = 0; row < size.rows; ++row) {
            for (int column = 0; column < size.columns; ++column) {
                const int notice_end = static_cast<int>(notice.size());
                if (hidden(program, column, row)) continue;
                if (row == 0 && column < notice_end) {
                    require(terminal.cell(column, row).character ==
                            static_cast<char32_t>(notice[static_cast<std::size_t>(column)]));
                } else if (row == 0 && column == notice_end && program.cell(column, row).width == 0) {
                    continue;  // the right half of a wide character the notice cuts
                } else {
                    require(same_cell(terminal, program, column, row));
                }
            }
        }
        return;
    }
    const auto changed = [&](int column, int row) {
        if (row >= pc::text_rows || column < 0 || column >= text_columns) return false;
        const TextCell memory{pc.cell_character(column, row), pc.cell_attribute(column, row)};
        return memory != projection[static_cast<std::size_t>(row * text_columns + column)];
    };
    for (int row = 0; row < size.rows; ++row) {
        for (int column = 0; column < size.columns; ++column) {
            if (changed(column, row)) {
                require_text_cell(terminal.cell(column, row), pc.cell_character(column, row),
                                           pc.cell_attribute(column, row), mode, program.modes().reverse_screen);
                continue;
            }
            if (hidden(program, column, row)) continue;
            const vt::Cell cell = program.cell(column, row);
            const bool wide = cell.width != 1;
            if (wide && (changed(column - 1, row) || changed(column + 1, row))) continue;
            require(same_cell(terminal, program, column, row));
        }
    }
}

// The terminal is the program's screen. False where the cursor could not be put
// back: in origin mode outside the scroll region (where only the program's DECRC
// puts it), which no move in origin mode reaches, or waiting to wrap in origin
// mode; the program's next output then lands elsewhere.
inline bool check_closed(const vt::ScreenModel& program, const vt::ScreenModel& terminal) {
    const vt::Size size = program.size();
    require(terminal.size() == size && terminal.alternate_screen() == program.alternate_screen());
    for (int row = 0; row < size.rows; ++row) {
        require(terminal.line(row).size == program.line(row).size);
        for (int column = 0; column < size.columns; ++column) {
            if (!hidden(program, column, row)) require(same_cell(terminal, program, column, row));
        }
    }
    require(same_pen(terminal, terminal.pen(), program, program.pen()));
    require(terminal.charsets() == program.charsets());
    require(terminal.modes() == program.modes());
    require(terminal.scroll_region() == program.scroll_region());
    const vt::Cursor cursor = program.cursor();
    const vt::ScrollRegion region = program.scroll_region();
    // Nor a wait to wrap in origin mode, which setting origin mode again would end.
    if (program.modes().origin && (cursor.row < region.top || cursor.row > region.bottom || cursor.pending_wrap))
        return false;
    // Nor past the shown half of a double-width line (where a scroll or RI left
    // it): a terminal clamps any move there.
    if (hidden(program, cursor.column, cursor.row)) return false;
    require(terminal.cursor() == cursor);
    return true;
}

}  // namespace fuzzing
