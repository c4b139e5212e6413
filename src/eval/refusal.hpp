// Formulas tallypop-eval does not evaluate, and the line on standard error that says
// why, with the formula echoed.
#pragma once
#include <cstddef>
#include <cstdint>

#include "eval/formula_text.hpp"

namespace eval {

enum class Refusal : std::uint8_t { None, HoldsNul, TooLong };

Refusal refusal_of(const FormulaText& formula);

// "tallypop-eval: REASON: FORMULA\n", zero-terminated; returns its length.
inline constexpr std::size_t refusal_line_capacity = 128;
std::size_t refusal_line(Refusal why, const FormulaText& formula,
                         char (&out)[refusal_line_capacity]);

}  // namespace eval
