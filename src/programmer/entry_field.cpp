// Drawing the entry field.
#include "programmer/entry_field.hpp"

#include "programmer/entry_modes.hpp"
#include "programmer/layout.hpp"
#include "screen/attributes.hpp"
#include "screen/text_screen.hpp"

namespace {

// An absolute screen column: the writers here take the row relative to the window but the column
// already shifted by the window's left edge.
int field_left(const Context& cx) { return cx.state.screen.window.left + layout::field_column; }

}  // namespace

void blank_entry_field(Context& cx) {
    blank_cells(cx, layout::entry_row, field_left(cx), layout::field_width);
}

void write_entry_line(Context& cx) {
    // Without this, a shorter new line would leave the old one's tail; it also wipes the cursor.
    blank_entry_field(cx);
    write_in_window(cx, layout::entry_row, field_left(cx), cx.state.entry_line.c_str());
}

void draw_entry_cursor(Context& cx) {
    const ScreenState& s = cx.state.screen;
    int column = field_left(cx) + static_cast<int>(cx.state.entry_line.size());
    const char cursor[] = {mode_info(cx.state.programmer.entry_mode).cursor, '\0'};
    write_text(cx, column, s.window.top + layout::entry_row, cursor_attribute(s.window_attribute), cursor);
    // After a deletion from 3 characters to 2, the cursor moves from offset 3 to 2 and this blank
    // erases the old one at 3.
    write_in_window(cx, layout::entry_row, column + 1, " ");
}

void write_last_entry_character(Context& cx) {
    const auto& line = cx.state.entry_line;
    // back() needs a non-empty line.
    const char last[] = {line.back(), '\0'};
    write_in_window(cx, layout::entry_row, field_left(cx) + static_cast<int>(line.size()) - 1, last);
}
