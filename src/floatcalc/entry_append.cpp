// The one rule for what may be appended to the entry line, and ALT-V, which
// appends what it picks by it.
#include "floatcalc/entry_append.hpp"

#include "floatcalc/float_fields.hpp"
#include "screen/keyboard.hpp"
#include "screen/text_screen.hpp"

namespace floatcalc {

bool append_to_entry_line(Context& cx, std::string_view text) {
    FixedText<entry_line_capacity>& line = cx.state.entry_line;
    if (text.size() + line.size() >= entry_line_capacity) return false;
    line.append(text);
    return true;
}

// A number that does not fit is left out, as ALT-P leaves out an answer; the
// entry line keeps what it had.
void take_picked_number(Context& cx) {
    pc::PickedNumber number;
    const bool picked = pick_number(cx, pc::NumberKind::Float, number);
    const ErrorCode message = cx.state.activation.message;
    if (message != ErrorCode::None) show_message(cx, message);  // "ONLY IN TSR MODE"
    if (picked && append_to_entry_line(cx, number.view())) show_entry_line(cx);
}

}  // namespace floatcalc
