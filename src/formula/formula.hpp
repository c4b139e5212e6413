// The formula engine's entry points: a formula line to a double, a double to text.
#pragma once
#include <cstddef>

#include "formula/formula_context.hpp"

namespace formula {

inline constexpr std::size_t time_form_capacity = 40;

// Clears the message, evaluates the whole text (zero-terminated, any length; the
// engine never reads past its terminator) and returns its value or its fault.
Evaluation evaluate(FormulaContext& fx, const char* text);

// The number format: `digits` significant digits (10, or 4 for the time form's
// seconds; 1 to 10). Writes a zero-terminated text of at most 17 characters to out.
void format_number(double value, int digits, char (&out)[answer_capacity]);

// format_number(value, 10) shaped by the fixed places (0 = off, at most 9).
void format_answer(double value, int fixed_places, char (&out)[answer_capacity]);

// The time form as code page 437 text: hours, F8h, minutes, ', seconds, ".
// Its integer conversions fault on magnitudes of 2^32 or more.
Fault time_form_text(double value, char (&out)[time_form_capacity]);

// The Fixed indicator's 19 cells as text ("Fixed : 0.000" padded with blanks;
// 19 blanks when fixed places are off).
void fixed_indicator_text(int fixed_places, char (&out)[20]);

}  // namespace formula
