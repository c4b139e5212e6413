// The US keyboard layout: which make code and shift state give which character.
// The BIOS keyboard handler reads it one way, the terminal decoder and the test
// scripts the other way.
#pragma once
#include <cstdint>
#include <optional>

namespace pc {

inline constexpr std::uint8_t esc_make = 0x01;
inline constexpr std::uint8_t backspace_make = 0x0E;
inline constexpr std::uint8_t tab_make = 0x0F;
inline constexpr std::uint8_t enter_make = 0x1C;
inline constexpr std::uint8_t ctrl_make = 0x1D;
inline constexpr std::uint8_t left_shift_make = 0x2A;
inline constexpr std::uint8_t right_shift_make = 0x36;
inline constexpr std::uint8_t alt_make = 0x38;
inline constexpr std::uint8_t break_bit = 0x80;
inline constexpr std::uint8_t extended_prefix = 0xE0;

// Characters of make codes 00h..39h without and with shift; 0 = none.
struct LayoutKey {
    char plain;
    char shifted;
};
inline constexpr LayoutKey us_layout[0x3A] = {
    {0, 0},       {0x1B, 0x1B}, {'1', '!'},   {'2', '@'},   {'3', '#'},  {'4', '$'},
    {'5', '%'},   {'6', '^'},   {'7', '&'},   {'8', '*'},   {'9', '('},  {'0', ')'},
    {'-', '_'},   {'=', '+'},   {0x08, 0x08}, {0x09, 0},    {'q', 'Q'},  {'w', 'W'},
    {'e', 'E'},   {'r', 'R'},   {'t', 'T'},   {'y', 'Y'},   {'u', 'U'},  {'i', 'I'},
    {'o', 'O'},   {'p', 'P'},   {'[', '{'},   {']', '}'},   {0x0D, 0x0D}, {0, 0},
    {'a', 'A'},   {'s', 'S'},   {'d', 'D'},   {'f', 'F'},   {'g', 'G'},  {'h', 'H'},
    {'j', 'J'},   {'k', 'K'},   {'l', 'L'},   {';', ':'},   {'\'', '"'}, {'`', '~'},
    {0, 0},       {'\\', '|'},  {'z', 'Z'},   {'x', 'X'},   {'c', 'C'},  {'v', 'V'},
    {'b', 'B'},   {'n', 'N'},   {'m', 'M'},   {',', '<'},   {'.', '>'},  {'/', '?'},
    {0, 0},       {'*', '*'},   {0, 0},       {' ', ' '},
};

struct KeyPress {
    std::uint8_t make;
    bool shifted;
};

// The key and shift state that type a character; none for characters no key gives.
constexpr std::optional<KeyPress> key_for_character(char c) {
    if (c == 0) return std::nullopt;
    for (std::uint8_t code = 1; code < 0x3A; ++code) {
        if (us_layout[code].plain == c) return KeyPress{code, false};
    }
    for (std::uint8_t code = 1; code < 0x3A; ++code) {
        if (us_layout[code].shifted == c && us_layout[code].plain != c) return KeyPress{code, true};
    }
    return std::nullopt;
}

}  // namespace pc
