// The one message line both calculators share: its codes and their texts.
#pragma once
#include <cstdint>

// Gives each message code its text for the shared message line. A code's number is its index in
// message_texts, so a new code and its text must go in at the same position.
enum class ErrorCode : std::uint8_t {
    None = 0,
    OnlyInTsrMode = 1,
    DivideByZero = 2,
    FatalError = 3,
    SyntaxError = 4,
    CalculationOverflow = 5,
    SquareRootOfNegative = 6,
    FactorialOfInvalidNumber = 7,
    BadMemoryLocation = 8,
    PrinterTimeOut = 9,
    PrinterIoError = 10,
    PrinterOutOfPaper = 11,
    PrinterNotSelected = 12,
    PrinterBusy = 13,
    Printing = 14,
};

// None has 27 blanks, as wide as the longest texts here.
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
};

// Precondition: code is a listed enumerator, since the index is not checked.
constexpr const char* message_text(ErrorCode code) {
    return message_texts[static_cast<std::uint8_t>(code)];
}
