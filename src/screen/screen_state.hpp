// The text screen's state: the adapter, the drawing colours, the calculator window
// rectangle and the copy of the screen under a pop-up.
#pragma once
#include <array>
#include <cstdint>

using Attribute = std::uint8_t;

// The calculator window, frame included; always 61 columns by 11 rows.
struct WindowRect {
    std::int8_t left = 10;
    std::int8_t right = 70;
    std::int8_t top = 5;
    std::int8_t bottom = 15;
    bool operator==(const WindowRect&) const = default;
};

inline constexpr int saved_screen_bytes = 4000;  // 25 rows of 80 cells, two bytes each

struct ScreenState {
    std::uint16_t video_segment = 0xB800;
    std::uint16_t page_offset = 0;
    bool colour_adapter = true;
    std::uint8_t screen_columns = 80;
    std::array<std::uint8_t, saved_screen_bytes> saved_screen{};
    Attribute window_attribute = 0x07;
    Attribute curtain_attribute = 0x07;
    bool shadow_enabled = false;
    bool show_divide_sign = false;
    WindowRect window;
    WindowRect saved_window;  // while the window is parked
    bool window_parked = false;  // not moved since the last park: saved_window is where to go back
    std::uint8_t message_row = 2;
    std::uint8_t message_column = 3;
};
