// The interrupt numbers and DOS functions the program calls and the machine serves.
#pragma once
#include <cstdint>

namespace pc {

inline constexpr std::uint8_t dos_interrupt = 0x21;
inline constexpr std::uint8_t multiplex_interrupt = 0x2F;
// Functions of INT 21h, in AH.
inline constexpr std::uint8_t dos_check_input = 0x0B;
inline constexpr std::uint8_t dos_read_key = 0x08;
inline constexpr std::uint8_t dos_keep_resident = 0x31;
inline constexpr std::uint8_t dos_free_block = 0x49;

}  // namespace pc
