// The code of the one message line both calculators share: the current message is
// one of these, set by the formula engine, the calculators and the key step's recovery.
#pragma once
#include <cstdint>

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
    CopiedToClipboard = 15,
};
