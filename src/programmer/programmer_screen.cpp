// The programmers' calculator window: fixed texts, value lines, and the full redraw
// with the entry line and highlights.
#include "programmer/entry_field.hpp"
#include "programmer/entry_modes.hpp"
#include "programmer/layout.hpp"
#include "programmer/memory_display.hpp"
#include "programmer/operator_line.hpp"
#include "programmer/programmer.hpp"
#include "programmer/shift.hpp"
#include "programmer/value_lines.hpp"
#include "screen/attributes.hpp"
#include "screen/popup.hpp"
#include "screen/text_screen.hpp"

namespace {

constexpr const char* title = " PROGRAMMERS' CALCULATOR ";
constexpr const char* entry_label = "Entry Line : ";
// Written from column 31, this puts "rcL" at column 35, where the recall mark is lit; the spacing
// must agree with the layout constants.
constexpr const char* marks_text = "Str rcL rol< ror>";
// The literal is split after \xAF because a hex escape takes in every hex digit that follows, such
// as the F of FLOATING.
constexpr const char* key_bar = "ALT-F\xAF" "FLOATING POINT  ALT-M\xAF" "MEMORIES  ALT-H\xAF" "HELP   ESC\xAF" "EXIT";
// NORMAL with four spaces fills the same ten cells as MEMORIES with two, so the texts after it
// keep their columns.
constexpr const char* key_bar_memories = "ALT-F\xAF" "FLOATING POINT  ALT-M\xAF" "NORMAL    ALT-H\xAF" "HELP   ESC\xAF" "EXIT";

}  // namespace

void draw_programmer_screen(Context& cx) {
    ResidentState& s = cx.state;
    ScreenState& screen = s.screen;
    // Over the curtain the window casts a shadow; over an application it casts none.
    screen.shadow_enabled = !popup_open(s);
    if (screen.shadow_enabled) draw_curtain(cx);
    screen.show_divide_sign = true;
    const WindowRect& w = screen.window;
    draw_window(cx, w.left, w.top, w.right, w.bottom, screen.window_attribute, title);
    draw_operator_line(cx);
    screen.message_row = layout::marks_row;
    screen.message_column = layout::message_column;
    write_in_window(cx, layout::entry_row, w.left + layout::label_column, entry_label);
    for (const EntryModeInfo& m : entry_modes) write_in_window(cx, m.value_row, w.left + layout::label_column, m.label);
    write_in_window(cx, layout::marks_row, w.left + layout::store_mark_column, marks_text);
    write_text(cx, w.left + layout::key_bar_column, w.top + layout::key_bar_row,
               inverse_attribute(screen.window_attribute),
               s.programmer.memory_display_shown ? key_bar_memories : key_bar);
    // Shows the stored value without reading the entry line. A paste request still set would be
    // served here again, so paste_value clears it before redrawing.
    show_value_lines(cx);
    if (s.programmer.memory_display_shown) draw_memory_display(cx);
}

void redraw_programmer(Context& cx) {
    draw_programmer_screen(cx);
    // The whole line is written here because refresh_entry writes only its last character.
    write_in_window(cx, layout::entry_row, cx.state.screen.window.left + layout::field_column,
                    cx.state.entry_line.c_str());
    refresh_entry(cx);
    draw_entry_cursor(cx);
    // Comes after the screen drawing, which puts back the operator line with no name lit.
    draw_operator_marks(cx);
}
