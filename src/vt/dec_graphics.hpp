// The DEC special graphics set: what 5Fh..7Eh show while it is designated.
#pragma once
#include <cstdint>

namespace vt {

inline constexpr char32_t dec_graphics_first = 0x5F;

inline constexpr char32_t dec_graphics[] = {
    U'\u00A0',                                                                  // _
    U'\u25C6', U'\u2592', U'\u2409', U'\u240C', U'\u240D', U'\u240A', U'\u00B0', U'\u00B1',  // ` a..g
    U'\u2424', U'\u240B', U'\u2518', U'\u2510', U'\u250C', U'\u2514', U'\u253C', U'\u23BA',  // h..o
    U'\u23BB', U'\u2500', U'\u23BC', U'\u23BD', U'\u251C', U'\u2524', U'\u2534', U'\u252C',  // p..w
    U'\u2502', U'\u2264', U'\u2265', U'\u03C0', U'\u2260', U'\u00A3', U'\u00B7'};            // x..~

constexpr bool is_dec_graphic(char32_t byte) { return byte >= dec_graphics_first && byte <= 0x7E; }
constexpr char32_t dec_graphic(char32_t byte) { return dec_graphics[byte - dec_graphics_first]; }

}  // namespace vt
