// The end of every keyboard interrupt (INT 09h) on the PC: the scan code acknowledged
// to the keyboard interface, then the interrupt ended at the interrupt controller.
#pragma once
#include <cstdint>

#include "pc/machine.hpp"

namespace pc {

inline constexpr std::uint16_t keyboard_control_port = 0x61;
inline constexpr std::uint8_t keyboard_acknowledge_bit = 0x80;
inline constexpr std::uint16_t interrupt_controller_port = 0x20;
inline constexpr std::uint8_t end_of_interrupt = 0x20;

// Bit 7 of port 61h pulsed high and back, then the end of interrupt to port 20h.
inline void acknowledge_key_and_end(Machine& pc) {
    const std::uint8_t control = pc.in(keyboard_control_port);
    pc.out(keyboard_control_port, static_cast<std::uint8_t>(control | keyboard_acknowledge_bit));
    pc.out(keyboard_control_port, control);
    pc.out(interrupt_controller_port, end_of_interrupt);
}

}  // namespace pc
