// Double arithmetic and integer conversions that report faults instead of trapping:
// the first fault of an evaluation is kept, later ones leave it as it is.
#pragma once
#include <cstdint>

#include "formula/formula_context.hpp"

namespace formula {

inline constexpr double two_to_32 = 4294967296.0;

// Keeps the first fault: a later one does not replace it.
constexpr void raise_fault(Fault& fault, Fault raised) {
    if (fault == Fault::None) fault = raised;
}

// An operand that is not finite is Invalid; an infinite result of finite operands
// is Overflow; a zero divisor is DivideByZero. Results of faulted operations are 0.
double checked_add(Fault& fault, double left, double right);
double checked_subtract(Fault& fault, double left, double right);
double checked_multiply(Fault& fault, double left, double right);
double checked_divide(Fault& fault, double dividend, double divisor);

// Truncation toward zero to a signed 32-bit integer. Magnitudes from 2^31 up to
// 2^32 wrap (the magnitude modulo 2^32, then the sign); 2^32 or more is Overflow.
std::int32_t trunc32(Fault& fault, double n);
// The low 16 bits of trunc32, read as a signed number.
std::int16_t trunc16(Fault& fault, double n);

}  // namespace formula
