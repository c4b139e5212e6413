// One formula evaluated in the run's engine, and its line: the answer, or the message.
#pragma once
#include <array>
#include <cstddef>

#include "formula/formula_state.hpp"

namespace eval {

// The longest line is a message or a time form, and its '\n'.
inline constexpr std::size_t answer_line_capacity = 48;

struct AnswerLine {
    std::array<char, answer_line_capacity> text;   // ends with '\n'
    std::size_t length = 0;
    bool answered = false;   // false when the formula set a message
};

// formula is zero-terminated and at most the entry line's length.
AnswerLine answer_line(formula::FormulaState& run, bool time_form, const char* formula);

}  // namespace eval
