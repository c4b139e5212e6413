// The texts of the message codes, as the message line and tallypop-eval show them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "messages/message_state.hpp"

// Gives each ErrorCode its text by using the code's number as the index, so the order here must
// follow the enum; None gives a run of spaces.
inline constexpr const char* message_texts[] = {
    "                           ",
    "ONLY IN TSR MODE",
    "DIVIDE BY 0 ERROR",
    "FATAL ERROR",
    "SYNTAX ERROR",
    "CALCULATION OVERFLOW",
    "SQUARE ROOT OF NEGATIVE",
    "FACTORIAL OF INVALID NUMBER",
    "BAD MEMORY LOCATION ENTERED",
    "PRINTER TIME-OUT ERROR",
    "PRINTER IO ERROR",
    "PRINTER OUT OF PAPER",
    "PRINTER NOT SELECTED",
    "PRINTER BUSY",
    "PRINTING...",
    "COPIED TO CLIPBOARD",
};
// Catches a missing or extra text, but not two swapped ones; a new last code must be named here.
static_assert(std::size(message_texts) == static_cast<std::size_t>(ErrorCode::CopiedToClipboard) + 1);

constexpr const char* message_text(ErrorCode code) {
    return message_texts[static_cast<std::uint8_t>(code)];
}
