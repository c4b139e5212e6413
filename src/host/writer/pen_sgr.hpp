// A screen model's pen as the SGR that sets it from a clean state, in forms the
// terminals take: colours as they were given (16, 256 or RGB, with ';'), the
// underline styles and colour with ':' so that a terminal that does not know them
// reads none of their numbers as other attributes.
#pragma once
#include <cstddef>

#include "vt/cell.hpp"

namespace host {

inline constexpr std::size_t max_pen_sgr = 96;

// Writes ESC [ 0 ; ... m at out; returns its length (at most max_pen_sgr).
std::size_t write_pen_sgr(char* out, const vt::Pen& pen);

// The RGB of a 256-colour index, as xterm's palette has it.
struct Rgb {
    int red, green, blue;
};
Rgb rgb_of_palette256(int index);

}  // namespace host
