// A foreground run that starts in the float calculator, with its fields read as
// the user sees them.
#pragma once
#include <string>

#include "startup/testing/foreground_run.hpp"

namespace float_testing {

// Window rows of the fields, and the column of their values from window_left.
inline constexpr int entry_row = 3;
inline constexpr int previous_row = 5;
inline constexpr int answer_row = 7;
inline constexpr int field_offset = 19;

inline constexpr char cursor = '\xDC';

inline std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

class FloatRun : public testing_support::ForegroundRun {
public:
    FloatRun() : ForegroundRun({"/X"}) {}

    // A value field's 40 cells, trailing blanks removed; the entry line ends in the cursor.
    std::string field(int row) const { return trimmed(window_text(row, field_offset, 40)); }
    std::string entry() const { return field(entry_row); }
    std::string previous() const { return field(previous_row); }
    std::string answer() const { return field(answer_row); }
};

}  // namespace float_testing
