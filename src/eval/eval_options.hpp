// tallypop-eval's command line: the options before the formulas, and the texts of
// --help, --version and the usage line.
#pragma once
#include <cstdint>
#include <string_view>

#include "formula/formula_state.hpp"

namespace eval {

struct Options {
    formula::AngleMode angle_mode = formula::AngleMode::Degrees;
    bool angle_given = false;
    std::uint8_t fixed_places = 0;
    bool time_form = false;
    bool help = false;
    bool version = false;
    int first_formula = 0;   // index into argv; argc when no formula is given
};

inline constexpr std::string_view usage_line =
    "usage: tallypop-eval [--radians|--gradient] [--fix=N] [--time] [FORMULA ...]";
extern const std::string_view help_text;   // follows the usage line

// The options come first; the first other argument, or the one after "--", starts
// the formulas. Returns the bad option, or nullptr.
const char* read_options(Options& options, int argc, const char* const* argv);

}  // namespace eval
