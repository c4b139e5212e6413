// The entry field on window row 3: the entry line and its blinking cursor.
#pragma once
#include "startup/resident_state.hpp"

// The 40 cells from column 16.
void blank_entry_field(Context& cx);
// The field blanked and the whole entry line written: after a shift, a recall, a redraw.
void write_entry_line(Context& cx);
// The cursor of the entry mode behind the line, then one blank.
void draw_entry_cursor(Context& cx);
// The last character of a non-empty line written: a key changes at most that one.
void write_last_entry_character(Context& cx);
