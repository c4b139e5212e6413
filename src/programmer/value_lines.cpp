// The value lines, and the paste that takes its text from one of them.
#include "programmer/value_lines.hpp"

#include "programmer/entry_field.hpp"
#include "programmer/entry_modes.hpp"
#include "programmer/layout.hpp"
#include "screen/keyboard.hpp"
#include "screen/text_screen.hpp"

// Turns the programmers' value into one text per entry mode and writes each at its mode's row. The
// texts are built anew from value on each call, so state is changed first and show_value_lines
// called after, as the unsigned toggle does.
NumberText decimal_text_of(std::uint32_t value, bool unsigned_decimal) {
    return unsigned_decimal ? word_text(value, 10) : signed_decimal_text(value);
}

NumberText value_line_text(std::uint32_t value, EntryMode mode, bool unsigned_decimal) {
    if (mode == EntryMode::Decimal) return group_thousands(decimal_text_of(value, unsigned_decimal).view());
    return word_text(value, mode_info(mode).radix);
}

void show_value_lines(Context& cx) {
    ProgrammerState& p = cx.state.programmer;
    int column = cx.state.screen.window.left + layout::field_column;
    // Kept without the separators that the drawn decimal line gets.
    p.decimal_text.assign(decimal_text_of(p.value, p.unsigned_decimal).view());
    for (int i = 0; i < entry_mode_count; ++i) {
        auto mode = static_cast<EntryMode>(i);
        NumberText text = value_line_text(p.value, mode, p.unsigned_decimal);
        int row = mode_info(mode).value_row;
        // Clears the whole field, or a shorter text would leave old digits behind it.
        blank_cells(cx, row, column, layout::field_width);
        write_in_window(cx, row, column, text.c_str());
        // Cleared once served, so one request pastes once; the text is the line as drawn.
        if (p.paste_request && mode == p.entry_mode) {
            paste_text(cx, text.c_str());
            p.paste_request = false;
        }
    }
    draw_entry_cursor(cx);
}

void toggle_unsigned_decimal(Context& cx) {
    cx.state.programmer.unsigned_decimal = !cx.state.programmer.unsigned_decimal;
    show_value_lines(cx);
}
