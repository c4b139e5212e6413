// The attribute forms derived from a window's attribute.
#pragma once
#include <cstdint>

#include "screen/screen_state.hpp"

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
