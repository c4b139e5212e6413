// Formulas tallypop-eval does not evaluate, and the line on standard error that says
// why: the reason and the formula, escaped so that it cannot act on a terminal.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "eval/formula_text.hpp"

namespace eval {

enum class Refusal : std::uint8_t { None, HoldsNul, TooLong };

inline constexpr std::size_t echo_limit = 60;   // characters of the formula shown

Refusal refusal_of(const FormulaText& formula);

// "tallypop-eval: REASON: FORMULA\n": every byte outside printable ASCII, and the
// backslash, as \xHH or \\; cut after echo_limit characters, with "..." when cut.
// The text's capacity, zero-terminated; returns the length.
inline constexpr std::size_t refusal_line_capacity = 128;
std::size_t refusal_line(Refusal why, const FormulaText& formula,
                         char (&out)[refusal_line_capacity]);

}  // namespace eval
