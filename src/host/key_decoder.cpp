// Decoding terminal keys: single bytes, ESC-prefixed (ALT) keys, and the CSI and
// SS3 sequences of the cursor block and the function keys, with xterm modifiers.
#include "host/key_decoder.hpp"

#include <algorithm>
#include <optional>

#include "pc/us_keyboard.hpp"

namespace host {

namespace {

// Turns the front of the terminal's input into one key press, or into a count of bytes to drop or
// to wait on. decode_key branches on the first byte or two and hands longer forms to
// control_sequence or utf8_character. The press_for_ functions map a byte, a final letter or a
// number to a Press, whose modifiers are then filled in, and key() expands it into scan codes.
// Nothing is remembered between calls, so after NeedMore the same bytes must be passed again from
// their start, with what has come since.
constexpr std::uint8_t esc = 0x1B;
constexpr std::size_t max_sequence_bytes = 32;  // an unterminated sequence is given up here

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
}  // namespace make

// One key with the modifiers held around it.
struct Press {
    std::uint8_t make = 0;
    bool extended = false;  // E0h before the make and the break
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

constexpr Press extended_key(std::uint8_t code) { return {code, true}; }
constexpr Press plain_key(std::uint8_t code) { return {code, false}; }

// No bounds check here: the fullest press, three modifiers around an extended key, gives 3 + 2 + 2
// + 3 = 10 codes, within max_scan_codes.
void add(DecodedKey& k, std::uint8_t code) { k.scan_codes[k.scan_code_count++] = code; }

// ALT outermost, then Ctrl, then shift: as a hand presses and releases them.
void add_press(DecodedKey& k, const Press& p) {
    if (p.alt) add(k, pc::alt_make);
    if (p.ctrl) add(k, pc::ctrl_make);
    if (p.shift) add(k, pc::left_shift_make);
    if (p.extended) add(k, pc::extended_prefix);
    add(k, p.make);
    if (p.extended) add(k, pc::extended_prefix);
    add(k, static_cast<std::uint8_t>(p.make | pc::break_bit));
    if (p.shift) add(k, pc::left_shift_make | pc::break_bit);
    if (p.ctrl) add(k, pc::ctrl_make | pc::break_bit);
    if (p.alt) add(k, pc::alt_make | pc::break_bit);
}

// count must not exceed max_key_bytes or the input's size, since the bytes are copied into a fixed
// array. Callers pass 1, 2 or 4, or a length they have checked.
DecodedKey key(std::span<const std::uint8_t> input, std::size_t count, const Press& p) {
    DecodedKey k;
    k.result = DecodeResult::Key;
    k.byte_count = count;
    std::copy_n(input.begin(), count, k.bytes.begin());
    add_press(k, p);
    return k;
}

DecodedKey answer(DecodeResult result, std::size_t count) {
    DecodedKey k;
    k.result = result;
    k.byte_count = count;
    return k;
}

// Control bytes with a key of their own are matched before the printable range is tested, which
// would refuse them. Other control bytes give no key.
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
    if (b < 0x20 || b > 0x7E) return std::nullopt;
    auto press = pc::key_for_character(static_cast<char>(b));
    if (!press) return std::nullopt;
    Press p = plain_key(press->make);
    p.shift = press->shifted;
    return p;
}

// A UTF-8 character from `start` on: no key for now, but taken whole.
DecodedKey utf8_character(std::span<const std::uint8_t> input, std::size_t start, bool input_idle) {
    std::uint8_t lead = input[start];
    // C0h, C1h, F5h and above, and a continuation byte with no lead get length 1, so they are
    // dropped singly and decoding picks up at the next byte.
    std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4 : 1;
    std::size_t i = start + 1;
    for (; i < start + length; ++i) {
        // i counts from the front of the input, so an ESC before the character is included. E2h
        // 82h alone answers NeedMore with 2; once ACh follows, all 3 bytes are taken.
        if (i == input.size()) return answer(input_idle ? DecodeResult::NotAKey : DecodeResult::NeedMore, i);
        if ((input[i] & 0xC0) != 0x80) break;  // a broken character ends before this byte
    }
    return answer(DecodeResult::NotAKey, i);
}

// xterm's modifier parameter: 1 + (shift 1, ALT 2, Ctrl 4, Meta 8).
void apply_modifiers(Press& p, int parameter) {
    // 0 (absent) and 1 (no modifier) leave the press as it is, which keeps the shift already set
    // for ESC [ Z. A parameter of 6 gives bits 5: shift and Ctrl.
    if (parameter < 2) return;
    int bits = parameter - 1;
    p.shift = bits & 1;
    p.alt = bits & (2 | 8);
    p.ctrl = bits & 4;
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
    // The letters run in step with the make codes: 'R' is 2 past 'P', so 3Bh + 2 = 3Dh, F3.
    case 'S': return plain_key(static_cast<std::uint8_t>(make::f1 + (final_byte - 'P')));
    default: return std::nullopt;
    }
}

// ESC [ n ~ : the editing block and the function keys by number.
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
    // The numbering skips 16, so F1..F5 and F6..F10 need separate bases: 20 gives 40h + 3 = 43h,
    // F9.
    if (number >= 11 && number <= 15) return plain_key(static_cast<std::uint8_t>(make::f1 + (number - 11)));
    if (number >= 17 && number <= 21) return plain_key(static_cast<std::uint8_t>(make::f6 + (number - 17)));
    return std::nullopt;
}

// A control sequence, ESC [ or ESC O, from its parameters to its final byte.
DecodedKey control_sequence(std::span<const std::uint8_t> input) {
    bool csi = input[1] == '[';
    std::size_t i = 2;
    // Tested before the general parse, which would take the second '[' as the final byte and leave
    // the letter behind to be typed.
    if (csi && input.size() > 2 && input[2] == '[') {
        // The Linux console's F1..F5: ESC [ [ A..E.
        if (input.size() < 4) return answer(DecodeResult::NeedMore, input.size());
        if (input[3] >= 'A' && input[3] <= 'E') {
            return key(input, 4, plain_key(static_cast<std::uint8_t>(make::f1 + (input[3] - 'A'))));
        }
        return answer(DecodeResult::NotAKey, 4);
    }
    int parameters[2] = {0, 0};
    // Counts separators plus one, so a sequence without parameters still has one, of value 0.
    int parameter_count = 1;
    bool unknown = false;
    for (; i < input.size() && input[i] >= 0x30 && input[i] <= 0x3F; ++i) {
        std::uint8_t b = input[i];
        if (b >= '0' && b <= '9') {
            // Further parameters are counted but not stored, as the array holds two; the count
            // later rules the sequence out.
            if (parameter_count <= 2) {
                int& p = parameters[parameter_count - 1];
                // The cap keeps a long run of digits from overflowing the int.
                p = std::min(p * 10 + (b - '0'), 9999);
            }
        } else if (b == ';') {
            ++parameter_count;
        } else {
            unknown = true;  // private markers and sub-parameters: no key of ours
        }
    }
    for (; i < input.size() && input[i] >= 0x20 && input[i] <= 0x2F; ++i) unknown = true;
    if (i == input.size()) {
        // Without this limit a sequence that never ends would ask for more bytes for as long as
        // parameters kept coming.
        if (i >= max_sequence_bytes) return answer(DecodeResult::NotAKey, i);
        return answer(DecodeResult::NeedMore, i);
    }
    std::uint8_t final_byte = input[i];
    // A control byte, DEL or a byte from 80h up breaks the sequence off. It is not counted, so it
    // is decoded next as the start of something new.
    if (final_byte < 0x40 || final_byte > 0x7E) return answer(DecodeResult::NotAKey, i);
    std::size_t count = i + 1;
    // The final byte is taken too, so that no part of an unsupported sequence is typed as text.
    // The length test also guards the copy in key().
    if (unknown || parameter_count > 2 || count > max_key_bytes) return answer(DecodeResult::NotAKey, count);

    std::optional<Press> p;
    int modifiers = parameters[1];
    if (final_byte == '~' && csi) {
        p = press_for_tilde(parameters[0]);
    } else if (final_byte == 'Z' && csi) {
        p = plain_key(pc::tab_make);
        p->shift = true;
    } else if (csi ? parameters[0] <= 1 : parameter_count == 1) {
        // A CSI letter key has 0 or 1 as its first parameter and the modifier second: ESC [ 1 ; 5
        // A is Ctrl with up.
        p = press_for_final(final_byte);
        // SS3 carries the modifier as its only parameter (ESC O 2 P).
        if (!csi) modifiers = parameters[0];
    }
    if (!p) return answer(DecodeResult::NotAKey, count);
    apply_modifiers(*p, modifiers);
    return key(input, count, *p);
}

}  // namespace

DecodedKey decode_key(std::span<const std::uint8_t> input, bool input_idle) {
    std::uint8_t first = input[0];
    if (first == esc) {
        if (input.size() == 1) {
            return input_idle ? key(input, 1, plain_key(pc::esc_make)) : answer(DecodeResult::NeedMore, 1);
        }
        std::uint8_t second = input[1];
        if (second == '[' || second == 'O') {
            if (input.size() == 2 && input_idle) {
                // The dereference relies on press_for_byte having a key for both '[' and 'O'.
                Press p = *press_for_byte(second);  // nothing followed: ALT-[ or ALT-O
                p.alt = true;
                return key(input, 2, p);
            }
            DecodedKey k = control_sequence(input);
            // An unfinished sequence is dropped whole once the input is idle, rather than typed as
            // ESC and characters.
            if (k.result == DecodeResult::NeedMore && input_idle) k.result = DecodeResult::NotAKey;
            return k;
        }
        // Only the first ESC is taken, as the second may open a sequence: ESC ESC [ A gives Esc,
        // then up.
        if (second == esc) return key(input, 1, plain_key(pc::esc_make));  // ESC pressed twice
        if (auto p = press_for_byte(second)) {
            // Shift from the character is kept, so ESC A is ALT with shift and the A key.
            p->alt = true;
            return key(input, 2, *p);
        }
        if (second >= 0x80) return utf8_character(input, 1, input_idle);
        return answer(DecodeResult::NotAKey, 2);
    }
    if (first >= 0x80) return utf8_character(input, 0, input_idle);
    if (auto p = press_for_byte(first)) return key(input, 1, *p);
    return answer(DecodeResult::NotAKey, 1);
}

}  // namespace host
