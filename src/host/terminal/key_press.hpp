// Keys as the PC keyboard presses them: a make code with the modifiers held around
// it, the keys that bytes, codes and final bytes name, and the pieces the decoder answers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "host/terminal/key_decoder.hpp"
#include "vt/control_bytes.hpp"

namespace host {

using vt::esc;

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

// The key one byte gives: printable ASCII, CR and LF, TAB, BS and DEL, ESC.
std::optional<Press> press_for_byte(std::uint8_t b);
// A key by its Unicode code, as kitty and modifyOtherKeys send it: ASCII as its
// byte, and kitty's private codes of the keypad.
std::optional<Press> press_for_code(int code);
// The final byte of ESC [ or ESC O with no number: the cursor block, F1..F4, back TAB.
std::optional<Press> press_for_final(std::uint8_t final_byte);
// The final byte of ESC O in application keypad mode: p..y and the operators.
std::optional<Press> press_for_keypad_final(std::uint8_t final_byte);
// ESC [ n ~ : the editing block and the function keys by number.
std::optional<Press> press_for_tilde(int number);

// Which bits of a modifier parameter (1 + bits) hold a key modifier: xterm's Meta
// (8) counts as ALT; kitty's super, hyper and meta (8, 16, 32) are no PC modifier.
enum class ModifierBits { Xterm, Kitty };
void apply_modifiers(Press& p, int parameter, ModifierBits bits);

// The key `p`, taking the first `count` bytes of `input`; a sequence longer than a
// key may be is no key.
DecodedKey key_piece(std::span<const std::uint8_t> input, std::size_t count, const Press& p);
DecodedKey piece(DecodeResult result, InputKind kind, std::size_t count);
DecodedKey need_more(std::size_t count);

}  // namespace host
