// The listing of the memories beside the stored formulas and their answers, as the
// memory window shows it and the printer prints it; the window is one column right.
#pragma once
#include <array>
#include <cstddef>

#include "startup/resident_state.hpp"

namespace floatcalc {

// CP437: AFh is "»".
inline constexpr const char* listing_header =
    "LOC   MEMORY VALUE     PREVIOUS FORMULAS (OLDEST \xAF NEWEST)        ANSWER ";

// Rules of C4h ("─") over the four columns, one space between them.
inline constexpr std::array<char, 78> listing_rule = [] {
    std::array<char, 78> rule{};
    int i = 0;
    for (int width : {3, 16, 39, 16}) {
        if (i > 0) rule[i++] = ' ';
        for (int k = 0; k < width; ++k) rule[i++] = '\xC4';
    }
    rule[i] = '\0';
    return rule;
}();

inline constexpr int listing_width = 79;
using ListingRow = std::array<char, listing_width + 1>;

// Row `slot` of the listing: its digit at column 1, `memory` from column 4, the
// formula of that history slot from 21 and its answer, evaluated now, from 61; the
// text ends right after the answer. A fault in the evaluation is returned, the row
// left unfinished.
formula::Fault build_listing_row(Context& cx, int slot, double memory, ListingRow& row);

}  // namespace floatcalc
