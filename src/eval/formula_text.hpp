// One formula as tallypop-eval receives it: an argument, or a line of standard input
// of which only the first bytes are kept.
#pragma once
#include <cstddef>
#include <string_view>

namespace eval {

struct FormulaText {
    std::string_view kept;    // its first bytes (all of an argument); zero-terminated
                              // whenever they are the whole formula
    std::size_t length = 0;   // of the whole formula
    bool holds_nul = false;
};

}  // namespace eval
