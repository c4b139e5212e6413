// Key values the calculators see, and the key state the keyboard handler keeps.
#pragma once
#include <cstdint>

using KeyCode = std::uint16_t;

namespace key {
inline constexpr KeyCode none = 0x00;
inline constexpr KeyCode backspace = 0x08;
inline constexpr KeyCode tab = 0x09;
inline constexpr KeyCode enter = 0x0D;
inline constexpr KeyCode esc = 0x1B;
inline constexpr KeyCode handled = 0xFF;   // a key already acted on
inline constexpr KeyCode alt = 0x100;      // added while ALT is held
inline constexpr KeyCode alt_tab = 0x109;
inline constexpr KeyCode alt_key_itself = 0x10B;
inline constexpr KeyCode alt_1 = 0x131;
inline constexpr KeyCode alt_2 = 0x132;
inline constexpr KeyCode alt_3 = 0x133;
inline constexpr KeyCode alt_4 = 0x134;
constexpr KeyCode with_alt(char letter) { return static_cast<KeyCode>(alt + static_cast<unsigned char>(letter)); }
inline constexpr char no_key = 0x40;       // the translation of a key that yields nothing
}  // namespace key

struct KeyState {
    bool alt_down = false;
    bool left_shift_down = false;
    bool right_shift_down = false;
    bool key_ready = false;          // the one-key buffer holds a key
    char pending_key = 0;            // its character
};
