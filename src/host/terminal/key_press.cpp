// The keys that terminal bytes and sequences name, and their scan codes: make then
// break, with ALT, Ctrl and shift pressed before and released after.
#include "host/terminal/key_press.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "pc/us_keyboard.hpp"

namespace host {

namespace {

namespace make {
constexpr std::uint8_t f1 = 0x3B;  // F1..F10 are 3Bh..44h
constexpr std::uint8_t f6 = 0x40;
constexpr std::uint8_t f11 = 0x57;
constexpr std::uint8_t f12 = 0x58;
constexpr std::uint8_t home = 0x47;
constexpr std::uint8_t up = 0x48;
constexpr std::uint8_t page_up = 0x49;
constexpr std::uint8_t left = 0x4B;
constexpr std::uint8_t right = 0x4D;
constexpr std::uint8_t end = 0x4F;
constexpr std::uint8_t down = 0x50;
constexpr std::uint8_t page_down = 0x51;
constexpr std::uint8_t insert = 0x52;
constexpr std::uint8_t del = 0x53;
constexpr std::uint8_t keypad_5 = 0x4C;
constexpr std::uint8_t keypad_star = 0x37;
constexpr std::uint8_t keypad_minus = 0x4A;
constexpr std::uint8_t keypad_plus = 0x4E;
constexpr std::uint8_t keypad_slash = 0x35;  // with E0h, as ENTER on the keypad
constexpr std::uint8_t equals = 0x0D;        // the PC keypad has no '=': the main key
}  // namespace make

// The keypad in kitty's order of codes: 0..9, '.', '/', '*', '-', '+', ENTER, '='.
// Its digits are the make codes of the cursor keys they share, without E0h.
constexpr std::array<Press, 17> keypad_keys = {
    plain_key(make::insert),      plain_key(make::end),         plain_key(make::down),
    plain_key(make::page_down),   plain_key(make::left),        plain_key(make::keypad_5),
    plain_key(make::right),       plain_key(make::home),        plain_key(make::up),
    plain_key(make::page_up),     plain_key(make::del),         extended_key(make::keypad_slash),
    plain_key(make::keypad_star), plain_key(make::keypad_minus), plain_key(make::keypad_plus),
    extended_key(pc::enter_make), plain_key(make::equals),
};
// ESC O and these finals, in the same order: what xterm sends in application keypad mode.
constexpr std::string_view keypad_finals = "pqrstuvwxynojmkMX";
constexpr int kitty_keypad_first = 57399;  // kitty's KP_0; the rest follow in order

// No bounds test: the longest key, an E0h one with all three modifiers, adds 3 + 4 + 3 = 10 codes,
// within max_scan_codes.
void add(DecodedKey& k, std::uint8_t code) { k.scan_codes[k.scan_code_count++] = code; }

// ALT outermost, then Ctrl, then shift: as a hand presses and releases them.
void add_press(DecodedKey& k, const Press& p) {
    if (p.alt) add(k, pc::alt_make);
    if (p.ctrl) add(k, pc::ctrl_make);
    if (p.shift) add(k, pc::left_shift_make);
    if (p.extended) add(k, pc::extended_prefix);
    add(k, p.make);
    // The break carries its own E0h: the up arrow is E0h 48h, then E0h and 48h with the break bit.
    if (p.extended) add(k, pc::extended_prefix);
    add(k, static_cast<std::uint8_t>(p.make | pc::break_bit));
    if (p.shift) add(k, pc::left_shift_make | pc::break_bit);
    if (p.ctrl) add(k, pc::ctrl_make | pc::break_bit);
    if (p.alt) add(k, pc::alt_make | pc::break_bit);
}

}  // namespace

// The decoder's alt_key uses the result without testing it, so the characters it passes, 20h to
// 7Fh, must give a key.
std::optional<Press> press_for_byte(std::uint8_t b) {
    switch (b) {
    case '\r':
    case '\n': return plain_key(pc::enter_make);
    case '\t': return plain_key(pc::tab_make);
    case 0x7F:
    case 0x08: return plain_key(pc::backspace_make);
    case esc: return plain_key(pc::esc_make);
    default: break;
    }
    // Other control bytes stay without a key. asks_redraw depends on this: Ctrl-L (0Ch) reaches it
    // as a one-byte Text piece, which key_or_piece makes only when no press comes back.
    if (b < 0x20 || b > 0x7E) return std::nullopt;
    auto press = pc::key_for_character(static_cast<char>(b));
    if (!press) return std::nullopt;
    Press p = plain_key(press->make);
    p.shift = press->shifted;
    return p;
}

std::optional<Press> press_for_code(int code) {
    // The range is tested before the cast, which would otherwise cut a code such as 141h down to
    // 41h and press 'A'.
    if (code >= 0 && code < 0x80) return press_for_byte(static_cast<std::uint8_t>(code));
    // Kept signed, so that a code below the keypad's gives a negative index and fails the test.
    // 57414 gives 15, ENTER with E0h.
    int index = code - kitty_keypad_first;
    if (index >= 0 && index < static_cast<int>(keypad_keys.size())) return keypad_keys[static_cast<std::size_t>(index)];
    return std::nullopt;
}

std::optional<Press> press_for_final(std::uint8_t final_byte) {
    switch (final_byte) {
    case 'A': return extended_key(make::up);
    case 'B': return extended_key(make::down);
    case 'C': return extended_key(make::right);
    case 'D': return extended_key(make::left);
    case 'H': return extended_key(make::home);
    case 'F': return extended_key(make::end);
    case 'P':
    case 'Q':
    case 'R':
    // The four finals follow one another as the make codes do: 'S' is 3 past 'P', so 3Bh + 3 =
    // 3Eh, F4.
    case 'S': return plain_key(static_cast<std::uint8_t>(make::f1 + (final_byte - 'P')));
    case 'Z': {
        Press back_tab = plain_key(pc::tab_make);
        // Shift is part of what this final means, so it is set here and needs no modifier
        // parameter.
        back_tab.shift = true;
        return back_tab;
    }
    default: return std::nullopt;
    }
}

std::optional<Press> press_for_keypad_final(std::uint8_t final_byte) {
    // The position in the string is the index into keypad_keys, so both must keep the same order
    // and length: 'j' is at 12, the keypad's star.
    std::size_t index = keypad_finals.find(static_cast<char>(final_byte));
    if (index == std::string_view::npos) return std::nullopt;
    return keypad_keys[index];
}

std::optional<Press> press_for_tilde(int number) {
    switch (number) {
    case 1:
    case 7: return extended_key(make::home);
    case 2: return extended_key(make::insert);
    case 3: return extended_key(make::del);
    case 4:
    case 8: return extended_key(make::end);
    case 5: return extended_key(make::page_up);
    case 6: return extended_key(make::page_down);
    case 23: return plain_key(make::f11);
    case 24: return plain_key(make::f12);
    default: break;
    }
    // Two ranges, because the numbering skips 16 while the make codes run on: 15 gives 3Bh + 4 =
    // 3Fh (F5), and 17 gives 40h (F6).
    if (number >= 11 && number <= 15) return plain_key(static_cast<std::uint8_t>(make::f1 + (number - 11)));
    if (number >= 17 && number <= 21) return plain_key(static_cast<std::uint8_t>(make::f6 + (number - 17)));
    return std::nullopt;
}

void apply_modifiers(Press& p, int parameter, ModifierBits bits) {
    // 1 means nothing held. A 0 must stop here too: less one it would be -1, with every modifier
    // bit set.
    if (parameter < 2) return;
    int held = parameter - 1;
    constexpr int shift = 1, alt = 2, ctrl = 4, xterm_meta = 8;
    // Bits only add modifiers and never clear one, so the shift of a back TAB or a capital stays.
    // Parameter 6 holds 5: shift and Ctrl.
    if (held & shift) p.shift = true;
    // Parameter 9 holds only bit 8: ALT by xterm's reading, nothing by kitty's.
    if ((held & alt) || (bits == ModifierBits::Xterm && (held & xterm_meta))) p.alt = true;
    if (held & ctrl) p.ctrl = true;
}

DecodedKey key_piece(std::span<const std::uint8_t> input, std::size_t count, const Press& p) {
    // Keeps the copy below within `bytes`. The count is still reported in full, so a sequence of
    // 33 bytes is taken whole as Other and its tail is not read as keys.
    if (count > max_key_bytes) return piece(DecodeResult::NotAKey, InputKind::Other, count);
    DecodedKey k = piece(DecodeResult::Key, InputKind::Key, count);
    std::copy_n(input.begin(), count, k.bytes.begin());
    add_press(k, p);
    return k;
}

DecodedKey piece(DecodeResult result, InputKind kind, std::size_t count) {
    DecodedKey k;
    k.result = result;
    k.kind = kind;
    k.byte_count = count;
    return k;
}

// Nothing is taken: the same bytes must be at the front of the next input, with more behind them
// or with input_idle set.
DecodedKey need_more(std::size_t count) { return piece(DecodeResult::NeedMore, InputKind::Other, count); }

}  // namespace host
