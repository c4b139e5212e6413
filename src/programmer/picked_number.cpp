// A picked number read in its radix and written back in the entry radix.
#include "programmer/picked_number.hpp"

#include "programmer/entry_field.hpp"
#include "programmer/entry_modes.hpp"
#include "programmer/number_text.hpp"
#include "screen/keyboard.hpp"
#include "screen/text_screen.hpp"

namespace {

constexpr std::size_t prefix_length = 2;  // "0x"

// Gives 0 for no prefix, which the caller tests as false. At least one character must follow the
// prefix, so a bare "0x" counts as none.
unsigned prefix_radix(std::string_view text) {
    if (text.size() <= prefix_length || text[0] != '0') return 0;
    switch (text[1]) {
    case 'x': case 'X': return 16;
    case 'o': case 'O': return 8;
    case 'b': case 'B': return 2;
    default: return 0;
    }
}

pc::NumberKind kind_of_radix(unsigned radix) {
    switch (radix) {
    case 8: return pc::NumberKind::Octal;
    case 16: return pc::NumberKind::Hex;
    case 2: return pc::NumberKind::Binary;
    default: return pc::NumberKind::Decimal;
    }
}

}  // namespace

// The prefix wins over the entry radix only when every character after it is a digit of its own
// radix: with radix 16, "0b11" gives 3, but "0b1f" is read whole as B1Fh.
std::uint32_t picked_word(std::string_view text, unsigned radix) {
    if (const unsigned own = prefix_radix(text)) {
        const std::string_view digits = text.substr(prefix_length);
        bool all_digits = true;
        // A character that is no digit gives -1, so the lower bound is needed too.
        for (char c : digits) all_digits = all_digits && digit_value(c) >= 0 && digit_value(c) < static_cast<int>(own);
        // In hex, 0b1f is a hex word, no binary number.
        if (all_digits) return read_word(digits, own);
    }
    return read_word(text, radix);
}

void enter_picked_number(Context& cx) {
    ProgrammerState& p = cx.state.programmer;
    pc::PickedNumber number;
    const bool picked = pick_number(cx, kind_of_radix(p.entry_radix), number);
    // pick_number resets the message first, so one found here comes from this pick; it is shown
    // before the return because a refused pick gives false.
    const ErrorCode message = cx.state.activation.message;
    if (message != ErrorCode::None) show_message(cx, message);  // "ONLY IN TSR MODE"
    if (!picked) return;
    FixedText<entry_line_capacity>& line = cx.state.entry_line;
    // The prefix letter is saved before the line is cleared and rebuilt.
    const bool prefixed = !line.empty() && prefix_mode(line[0]).has_value();
    const char prefix = line[0];
    line.clear();
    if (prefixed) line.push_back(prefix);
    line.append(word_text(picked_word(number.view(), p.entry_radix), p.entry_radix).view());
    write_entry_line(cx);
    draw_entry_cursor(cx);
}
