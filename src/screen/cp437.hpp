// The code page 437 characters the screens draw.
#pragma once

namespace cp437 {
inline constexpr char light_shade = '\xB0';   // the curtain
inline constexpr char full_block = '\xDB';
inline constexpr char upper_half = '\xDF';
inline constexpr char lower_half = '\xDC';
inline constexpr char division_sign = '\xF6';
inline constexpr char right_guillemet = '\xAF';
inline constexpr char box_horizontal = '\xC4';
inline constexpr char diamond = '\x04';
inline constexpr char degree_sign = '\xF8';
}  // namespace cp437
