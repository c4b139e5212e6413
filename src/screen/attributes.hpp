// The attribute forms derived from a window's attribute.
#pragma once
#include <cstdint>

#include "screen/screen_state.hpp"
#include "startup/settings_state.hpp"

// The window attribute the settings' colours give.
constexpr Attribute window_attribute_of(const Settings& set) {
    return static_cast<Attribute>(set.background_colour * 16 + set.foreground_colour);
}

// Nibbles exchanged, blink cleared: window titles and key bars.
constexpr Attribute inverse_attribute(Attribute a) {
    return static_cast<Attribute>(((a >> 4) | (a << 4)) & 0x7F);
}
// Foreground = window background, background = low three bits of the window
// foreground, blinking: message texts and highlights.
constexpr Attribute message_attribute(Attribute a) {
    return static_cast<Attribute>((a >> 4) | 0x80 | ((a & 0x07) << 4));
}
// The blinking entry cursors.
constexpr Attribute cursor_attribute(Attribute a) { return static_cast<Attribute>(a | 0x80); }

inline constexpr Attribute shadow_attribute = 0x07;
