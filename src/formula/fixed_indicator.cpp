// The Fixed indicator: "Fixed : 0." and a 0 for each fixed place, in 19 cells.
#include <algorithm>
#include <cstring>

#include "formula/formula.hpp"

namespace formula {

namespace {

constexpr std::size_t indicator_cells = 19;
constexpr char indicator_label[] = "Fixed : 0.";

}  // namespace

void fixed_indicator_text(int fixed_places, char (&out)[indicator_cells + 1]) {
    std::memset(out, ' ', indicator_cells);
    out[indicator_cells] = '\0';
    const int places = std::clamp(fixed_places, 0, 9);
    if (places == 0) return;
    const std::size_t label_length = sizeof indicator_label - 1;
    std::memcpy(out, indicator_label, label_length);
    std::memset(out + label_length, '0', static_cast<std::size_t>(places));
}

}  // namespace formula
