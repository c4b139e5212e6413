// Whether the help covers the screen, and the menu item last highlighted.
#pragma once
#include <cstdint>

struct HelpState {
    bool help_shown = false;
    std::uint8_t help_item = 0;  // 0..7
};
