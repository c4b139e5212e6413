// Text put at the end of the float calculator's entry line: the previous answer
// (ALT-P) or a number picked off the program's screen (ALT-V).
#pragma once
#include <string_view>

#include "startup/resident_state.hpp"

namespace floatcalc {

// Appends the text when the line and it together stay shorter than the line's
// capacity; otherwise changes nothing and answers false.
bool append_to_entry_line(Context& cx, std::string_view text);
// ALT-V: the number picked appended to the entry line, which is written again.
void take_picked_number(Context& cx);

}  // namespace floatcalc
