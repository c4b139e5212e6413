// The numbers on rows of the program's screen and the hints that pick them: which
// runs of cells are numbers of a calculator's kind, one or two letters for each,
// the nearest the window first, and what a typed hint picks. No OS, no PC.
#pragma once
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "pc/host_services.hpp"

namespace host {

// A number's cells on one row: from `column`, `length` cells (its separators,
// sign and prefix included).
struct ScreenNumber {
    int column = 0;
    int row = 0;
    int length = 0;
    bool operator==(const ScreenNumber&) const = default;
};

inline constexpr std::size_t hint_letter_count = 26;
inline constexpr std::size_t max_hints = hint_letter_count * hint_letter_count;

struct NumberHint {
    ScreenNumber number;
    std::array<char, 2> letters{};
    std::size_t letter_count = 0;
    std::string_view text() const { return {letters.data(), letter_count}; }
};

// The numbers of the kind on one row of text (one character a cell; a cell that
// shows nothing as a blank), in the order they stand; as many as `found` holds.
// Digits inside a longer word are none: utf8, x86_64, v1.2, 192.168.0.1.
std::size_t find_numbers(std::u32string_view line, pc::NumberKind kind, int row, std::span<ScreenNumber> found);

// The number's text as a calculator takes it: its cells, the thousands commas left out.
void number_text(std::u32string_view cells, pc::PickedNumber& text);

// Hints for the numbers, the nearest the window first (the window's own cells
// nearest of all, then a row counting as two columns; ties in reading order): one
// letter each while the letters last, otherwise as many one-letter hints as leave
// enough two-letter ones. Sorts `numbers` so; gives a hint to the first
// min(size, max_hints) of them and returns that count.
std::size_t assign_hints(std::span<ScreenNumber> numbers, const pc::NumberPick& window, std::span<NumberHint> hints);

enum class HintMatch { Picked, Partial, None };
struct HintResult {
    HintMatch match = HintMatch::None;
    std::size_t index = 0;  // of the hint picked
};
// The letters typed so far, in either case: the hint they spell, the start of one,
// or neither.
HintResult match_hint(std::span<const NumberHint> hints, std::string_view typed);

}  // namespace host
