// Everything the programmers' calculator keeps from one pop-up to the next.
#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "pc/fixed_text.hpp"

enum class EntryMode : std::uint8_t { Decimal = 0, Octal = 1, Hex = 2, Binary = 3 };
enum class ShiftRequest : std::uint8_t { None, Right, Left };
enum class ProgrammerOperator : std::uint8_t {
    Add, Subtract, Multiply, Divide, Remainder, And, Nand, Or, Xor, Nor,
};

struct ProgrammerState {
    std::uint32_t value = 0;
    EntryMode entry_mode = EntryMode::Decimal;
    std::uint8_t entry_radix = 10;
    int negate_entry = +1;          // a multiplier: -1 while negation is on
    int complement_entry = +1;      // -1 while the not modifier is on
    ShiftRequest shift_request = ShiftRequest::None;
    bool unsigned_decimal = false;
    FixedText<11> decimal_text;
    bool paste_request = false;
    std::uint32_t accumulator = 0;
    std::optional<ProgrammerOperator> current_operator;
    bool store_pending = false;
    bool recall_pending = false;
    std::array<FixedText<19>, 10> memories;  // an empty text: nothing stored
    bool memory_display_shown = false;
};
