// Which calculator takes the keys, the key of the running step, the current message
// and whether a key step is running.
#pragma once
#include <cstdint>

#include "messages/message_state.hpp"
#include "screen/key_state.hpp"

enum class ActiveCalculator : std::uint8_t { Programmers = 0, Float = 1 };

struct ActivationState {
    ActiveCalculator active_calculator = ActiveCalculator::Programmers;
    KeyCode current_key = key::none;
    ErrorCode message = ErrorCode::None;
    bool step_running = false;          // a key step or a pop-up's redraw is running
};
