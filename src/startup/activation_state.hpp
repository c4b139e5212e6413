// Which calculator takes the keys, the key of the running step, the current message
// and the recovery point a fault in a key step returns to.
#pragma once
#include <csetjmp>
#include <cstdint>

#include "formula/formula_state.hpp"
#include "messages/message_state.hpp"
#include "screen/key_state.hpp"

enum class ActiveCalculator : std::uint8_t { Programmers = 0, Float = 1 };

struct ActivationState {
    ActiveCalculator active_calculator = ActiveCalculator::Programmers;
    KeyCode current_key = key::none;
    ErrorCode message = ErrorCode::None;
    std::jmp_buf recovery_point{};
    bool recovery_set = false;          // a guarded key step is running
    formula::Fault fault = formula::Fault::None;  // what the latest abandoned step ran into
};
