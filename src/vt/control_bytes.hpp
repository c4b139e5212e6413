// The C0 control bytes that a terminal's parser and the host's input both act on.
#pragma once
#include <cstdint>

namespace vt {

inline constexpr std::uint8_t bel = 0x07;
inline constexpr std::uint8_t can = 0x18;
inline constexpr std::uint8_t sub = 0x1A;
inline constexpr std::uint8_t esc = 0x1B;
inline constexpr std::uint8_t del = 0x7F;

}  // namespace vt
