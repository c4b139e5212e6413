// What the nine operators of a formula compute from their two operands.
#pragma once

#include "formula/evaluator.hpp"

namespace formula {

inline constexpr double minutes_factor = 0.01666666753590107;      // 1/60 in single precision
inline constexpr double seconds_factor = 0.00027777778450399637;   // 1/3600 in single precision

// left is the older operand, right the newer; sets the message for a division by
// zero or a bad power and then gives left.
double apply_operator(Evaluator& ev, char op, double left, double right);

}  // namespace formula
