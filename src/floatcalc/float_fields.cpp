// The field writes shared by the float calculator's keys.
#include "floatcalc/float_fields.hpp"

#include "floatcalc/float_calculator.hpp"
#include "screen/text_screen.hpp"

namespace floatcalc {

// With window.left at 10 this clears columns 29 to 68.
void blank_field(Context& cx, int row) {
    blank_cells(cx, row, cx.state.screen.window.left + field_offset, field_width);
}

void write_field(Context& cx, int row, const char* text) {
    write_in_window(cx, row, cx.state.screen.window.left + field_offset, text);
}

// The blanking comes first because after a backspace the shorter text would not cover the
// character removed.
void show_entry_line(Context& cx) {
    blank_field(cx, entry_row);
    write_field(cx, entry_row, cx.state.entry_line.c_str());
    draw_formula_cursor(cx);
}

}  // namespace floatcalc
