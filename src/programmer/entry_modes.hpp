// The four entry modes: radix, prefix letter, cursor character, value line and label.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

#include "programmer/programmer_state.hpp"
#include "screen/cp437.hpp"

struct EntryModeInfo {
    std::uint8_t radix;
    char prefix;        // the letter that starts a line in this radix; 0 for decimal
    char cursor;        // drawn behind the entry line while this mode is set
    int value_row;      // window row of the mode's value line
    const char* label;  // at column 3 of that row
    std::size_t max_digits;  // the digits of the largest word: the longest line without prefix
};

inline constexpr EntryModeInfo entry_modes[] = {
    {10, 0, cp437::lower_half, 4, "Decimal    : ", 10},
    {8, 'o', 'o', 5, "Octal  [o] : ", 11},
    {16, 'x', 'x', 6, "Hex    [x] : ", 8},
    {2, 'l', 'l', 7, "Binary [l] : ", 32},
};
inline constexpr int entry_mode_count = 4;

constexpr const EntryModeInfo& mode_info(EntryMode mode) {
    return entry_modes[static_cast<std::uint8_t>(mode)];
}

constexpr EntryMode next_entry_mode(EntryMode mode) {
    return static_cast<EntryMode>((static_cast<std::uint8_t>(mode) + 1) % entry_mode_count);
}

// The mode whose prefix letter c is (either case); none for any other character.
constexpr std::optional<EntryMode> prefix_mode(char c) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (int i = 0; i < entry_mode_count; ++i) {
        if (entry_modes[i].prefix != 0 && entry_modes[i].prefix == c) return static_cast<EntryMode>(i);
    }
    return std::nullopt;
}
