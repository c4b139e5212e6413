// The float calculator's screen: the window with its fixed texts, the value fields
// and the entry cursor, and the full redraws, also in new colours.
#include "floatcalc/float_calculator.hpp"

#include <initializer_list>

#include "floatcalc/answer_display.hpp"
#include "floatcalc/float_fields.hpp"
#include "floatcalc/float_formula.hpp"
#include "floatcalc/float_memories.hpp"
#include "formula/angle_mode.hpp"
#include "formula/formula.hpp"
#include "screen/attributes.hpp"
#include "screen/cp437.hpp"
#include "screen/popup.hpp"
#include "screen/text_screen.hpp"

using namespace floatcalc;

namespace {

// Draws the float calculator's window and keeps its value rows in step with the stored state.
// draw_float_screen lays down the frame, labels, mode indicators and key bar; redraw_float and
// apply_colours build on it and then fill or clear the value rows. prepare_answer blanks those
// rows and turns the numeric answer into text, so whatever belongs on the entry and Answer rows is
// written after it. Drawing can evaluate formulas, so a fault can come back from a plain redraw
// and must be passed on.
constexpr const char* title = " FLOAT CALCULATOR ";
constexpr const char* angle_label = "Angle :";
constexpr const char* entry_label = "Enter Formula : ";
constexpr const char* previous_label = "Prev. Formula : ";
constexpr const char* answer_label = "Answer        : ";
// CP437 AFh is the "»" between a key and its meaning; split where a letter would
// continue the hex escape.
constexpr const char* key_bar =
    "ALT-F\xAFPROGRAMMERS'    ALT-M\xAFMEMORIES  ALT-H\xAFHELP   ESC\xAF" "EXIT";
constexpr const char* key_bar_memories =
    "ALT-F\xAFPROGRAMMERS'    ALT-M\xAFNORMAL    ALT-H\xAFHELP   ESC\xAF" "EXIT";
constexpr int key_bar_offset = 1;

void blank_value_fields(Context& cx) {
    for (int row : {entry_row, previous_row, spare_row, answer_row}) blank_field(cx, row);
}

// The window attribute is replaced by its inverse only while the bar is written. It must be put
// back afterwards, since later drawing takes its colours from the same field.
void write_key_bar(Context& cx) {
    ScreenState& s = cx.state.screen;
    Attribute window = s.window_attribute;
    s.window_attribute = inverse_attribute(window);
    write_in_window(cx, bar_row, s.window.left + key_bar_offset,
                    cx.state.float_calc.memory_window_shown ? key_bar_memories : key_bar);
    s.window_attribute = window;
}

}  // namespace

formula::Fault draw_float_screen(Context& cx) {
    ScreenState& s = cx.state.screen;
    // Both branches set the shadow flag, so a value left by an earlier drawing under a popup does
    // not persist. The curtain is left out while a popup is open.
    if (popup_open(cx.state)) {
        s.shadow_enabled = false;
    } else {
        s.shadow_enabled = true;
        draw_curtain(cx);
    }
    s.message_row = message_row;
    s.message_column = message_offset;

    const WindowRect& w = s.window;
    draw_window(cx, w.left, w.top, w.right, w.bottom, s.window_attribute, title);
    write_in_window(cx, angle_row, w.left + angle_label_offset, angle_label);
    write_in_window(cx, angle_row, w.left + angle_name_offset,
                    formula::angle_name(cx.state.float_calc.angle_mode));
    show_fixed_indicator(cx);
    write_in_window(cx, entry_row, w.left + label_offset, entry_label);
    write_in_window(cx, previous_row, w.left + label_offset, previous_label);
    write_in_window(cx, answer_row, w.left + label_offset, answer_label);
    write_key_bar(cx);

    // Comes last because the listing evaluates the stored formulas: on a fault the calculator
    // window is already complete.
    if (cx.state.float_calc.memory_window_shown) return draw_memory_window(cx);
    return formula::Fault::None;
}

// A fault from the memory window or from the previous formula returns before f.answer is replaced
// and before any value row is written.
formula::Fault redraw_float(Context& cx) {
    FloatCalculator& f = cx.state.float_calc;
    if (formula::Fault fault = draw_float_screen(cx); faulted(fault)) return fault;
    // The answer follows the current angle mode, fixed places and memories.
    formula::Evaluation answer;
    // With no previous formula the evaluation keeps its defaults, so the answer becomes 0.0
    // without a fault.
    if (!f.previous_formula.empty()) answer = evaluate_in_step(cx, f.previous_formula.c_str());
    if (faulted(answer.fault)) return answer.fault;
    f.answer = answer.value;
    prepare_answer(cx);
    if (formula::Fault fault = show_answer_row(cx); faulted(fault)) return fault;
    write_field(cx, entry_row, cx.state.entry_line.c_str());
    if (!f.previous_formula.empty()) write_field(cx, previous_row, f.previous_formula.c_str());
    draw_formula_cursor(cx);
    return formula::Fault::None;
}

// Leaves the entry line and the Answer row blank for the caller to write.
void prepare_answer(Context& cx) {
    FloatCalculator& f = cx.state.float_calc;
    blank_value_fields(cx);
    write_field(cx, previous_row, f.previous_formula.c_str());
    char text[formula::answer_capacity];
    formula::format_answer(f.answer, cx.state.settings.fixed_places, text);
    f.answer_text.assign(text);
}

// Answer and entry line are reset before prepare_answer, which formats the answer again, here from
// 0.0. The Answer row stays blank because nothing writes it afterwards, while the previous formula
// is kept and shown.
void show_fault(Context& cx, formula::Fault fault) {
    ResidentState& s = cx.state;
    s.activation.message = formula::fault_message(fault);
    show_message(cx, s.activation.message);
    s.float_calc.answer_text.clear();
    s.entry_line.clear();
    s.float_calc.answer = 0.0;
    prepare_answer(cx);
    draw_formula_cursor(cx);
}

void draw_formula_cursor(Context& cx) {
    std::size_t length = cx.state.entry_line.size();
    // A full entry line has no free cell for the cursor, so none is drawn.
    if (length >= static_cast<std::size_t>(field_width)) return;
    const ScreenState& s = cx.state.screen;
    // The blank after the half block wipes the next cell, such as the old cursor's when the line
    // has become one character shorter.
    const char cursor[] = {cp437::lower_half, ' ', '\0'};
    write_text(cx, s.window.left + field_offset + static_cast<int>(length), s.window.top + entry_row,
               cursor_attribute(s.window_attribute), cursor);
}

void clear_float_results(Context& cx) {
    FloatCalculator& f = cx.state.float_calc;
    f.answer = 0.0;
    cx.state.entry_line.clear();
    f.previous_formula.clear();
    // The values are reset in either case; the rows are touched only while this calculator is the
    // active one.
    if (cx.state.activation.active_calculator != ActiveCalculator::Float) return;
    blank_value_fields(cx);
    show_message(cx, ErrorCode::None);  // blanks the message line's 27 cells
}

// The new attribute is stored even when another calculator is active, so the next float drawing
// uses it. A fault while drawing returns before the results are cleared.
formula::Fault apply_colours(Context& cx) {
    cx.state.screen.window_attribute = window_attribute_of(cx.state.settings);
    if (cx.state.activation.active_calculator != ActiveCalculator::Float) return formula::Fault::None;
    if (formula::Fault fault = draw_float_screen(cx); faulted(fault)) return fault;
    clear_float_results(cx);
    draw_formula_cursor(cx);
    return formula::Fault::None;
}
