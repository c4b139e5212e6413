// The entry field on window row 3: the entry line, its blinking cursor, and the
// refresh that follows every key.
#pragma once
#include "startup/resident_state.hpp"

// The 40 cells from column 16.
void blank_entry_field(Context& cx);
// The field blanked and the whole entry line written: after a shift, a recall, a redraw.
void write_entry_line(Context& cx);
// The cursor of the entry mode behind the line, then one blank.
void draw_entry_cursor(Context& cx);
// After every key: a non-empty line's last character written, the line evaluated
// and the value lines shown.
void refresh_entry(Context& cx);
