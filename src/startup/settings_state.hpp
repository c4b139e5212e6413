// The options and colours set at start-up; the formula functions change some later.
#pragma once
#include <cstdint>

#include "screen/screen_state.hpp"

// The monochrome colours, and those of the status and information windows.
inline constexpr Attribute grey_on_black = 0x07;

struct Settings {
    char hot_key = '1';
    std::uint8_t foreground_colour = 7;
    std::uint8_t background_colour = 1;
    Attribute option_curtain_attribute = 0x1F;
    std::uint8_t printer_index = 0;      // 0..3: LPT1..LPT4
    std::uint8_t fixed_places = 0;       // 0..9, 0 = off
    bool quiet = false;
    bool resident = false;
    bool float_default = false;
    bool monochrome = false;
};
