// The shifts act on the evaluated number and put their result back on the entry line.
#include "programmer/shift.hpp"

#include "programmer/entry.hpp"
#include "programmer/entry_field.hpp"
#include "programmer/entry_modes.hpp"
#include "programmer/number_text.hpp"
#include "programmer/operator_line.hpp"
#include "programmer/value_lines.hpp"

std::uint32_t shift_word(std::uint32_t value, ShiftRequest request) {
    switch (request) {
    case ShiftRequest::Right: return value >> 1;
    case ShiftRequest::Left: return value << 1;
    case ShiftRequest::None: break;
    }
    return value;
}

EntryText write_back_text(std::string_view line, std::uint8_t radix, std::uint32_t value) {
    EntryText text;
    if (radix == 10) {
        if (value != 0) text.assign(signed_decimal_text(value).view());
        return text;
    }
    if (!line.empty() && prefix_mode(line.front())) text.push_back(line.front());
    if (value != 0) text.append(word_text(value, radix).view());
    return text;
}

void evaluate_entry(Context& cx) {
    ProgrammerState& p = cx.state.programmer;
    p.value = read_entry(p, cx.state.entry_line.view());
    ShiftRequest request = p.shift_request;
    p.shift_request = ShiftRequest::None;
    if (request == ShiftRequest::None) return;
    p.value = shift_word(p.value, request);
    cx.state.entry_line = write_back_text(cx.state.entry_line.view(), p.entry_radix, p.value);
    write_entry_line(cx);
    // The written-back line already holds the modified number; a modifier left on
    // would apply to it a second time at the next reading.
    if (p.negate_entry < 0 || p.complement_entry < 0) {
        p.negate_entry = +1;
        p.complement_entry = +1;
        draw_operator_marks(cx);
    }
}

void refresh_entry(Context& cx) {
    if (cx.state.entry_line.empty()) return;
    write_last_entry_character(cx);
    evaluate_entry(cx);
    show_value_lines(cx);
}
