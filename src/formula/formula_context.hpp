// What one evaluation reads and changes outside the formula text: the engine's own
// values, the message, the memories, the angle factor, fixed places and the colours.
#pragma once
#include <array>
#include <cstdint>

#include "messages/message_state.hpp"

namespace formula {

// Arithmetic faults: they abandon the whole evaluation at the operation that faulted.
enum class Fault : std::uint8_t {
    None,
    DivideByZero,   // a zero divisor in a function's own arithmetic: message 2
    Overflow,       // an overflowing + - * /, an integer conversion of 2^32 or more: message 5
    Invalid,        // any other invalid operation, e.g. on a non-finite value: message 3
};

// Kept from one evaluation to the next and never reset.
struct EngineState {
    double last_top = 0.0;      // top of the operand stack after the latest token
    double left_result = 0.0;   // the value last_top had before that; what sav stores
};

// Called by the colour functions after they changed a colour; the calculator
// redraws itself in the new colours. May be left empty (tests, the eval command).
using ApplyColoursFn = void (*)(void* self);

struct FormulaContext {
    EngineState& engine;
    ErrorCode& message;
    std::array<double, 10>& memories;       // the float memories, locations 0..9
    const double& angle_factor;             // units of the angle mode per radian
    std::uint8_t& fixed_places;             // 0..9, 0 = off
    std::uint8_t& foreground_colour;        // 0..15
    std::uint8_t& background_colour;        // 0..15
    std::uint8_t& curtain_attribute;        // curtf: low nibble, curtb: high nibble
    ApplyColoursFn apply_colours = nullptr;
    void* colours_self = nullptr;
};

struct Evaluation {
    double value = 0.0;
    Fault fault = Fault::None;  // set: value is meaningless, the caller recovers
};

// The message a fault shows.
constexpr ErrorCode fault_message(Fault fault) {
    switch (fault) {
    case Fault::None: return ErrorCode::None;
    case Fault::DivideByZero: return ErrorCode::DivideByZero;
    case Fault::Overflow: return ErrorCode::CalculationOverflow;
    case Fault::Invalid: return ErrorCode::FatalError;
    }
    return ErrorCode::FatalError;
}

}  // namespace formula
