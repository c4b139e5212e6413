// The interrupt hooks' own state: the pop-up flag, the video nesting count, the
// vectors found and installed, and the status windows' countdown.
#pragma once
#include <cstdint>

#include "pc/machine.hpp"

// The four vectors TALLYPOP hooks, in the order 09h, 2Fh, 10h, 1Ch.
struct HookedVectors {
    pc::Vector keyboard;
    pc::Vector multiplex;
    pc::Vector video;
    pc::Vector tick;
    bool operator==(const HookedVectors&) const = default;
};

inline constexpr std::uint16_t install_check = 0xABCD;
inline constexpr std::uint16_t unload_request = 0xABC0;
inline constexpr std::uint16_t install_answer = 0x7A11;

struct ResidencyState {
    bool hooks_installed = false;
    bool popup_active = false;
    bool hot_key_release_pending = false;
    bool installing = false;                 // the resident copy is being installed
    std::uint8_t video_nesting = 0xFF;       // 0FFh: no video BIOS call in progress
    std::uint8_t extended_prefix_state = 0;  // 1 after E0h, 2 after E0h 38h
    std::uint8_t status_countdown = 0;       // timer ticks left in a status window's wait
    pc::Vector status_previous_tick;         // the tick handler a status wait without hooks chains to
    bool resident_refused = false;           // /R on a host that cannot keep a resident copy
    bool calculator_refused = false;         // a run past the install check where no calculator can run
    HookedVectors previous_handlers;
    HookedVectors installed_handlers;
};
