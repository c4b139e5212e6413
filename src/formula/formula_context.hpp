// What one evaluation reads and changes outside the formula text: the engine's own
// values, the message, the memories, the angle factor, fixed places and the colours.
#pragma once
#include <array>
#include <cstdint>

#include "formula/formula_state.hpp"
#include "messages/message_state.hpp"

namespace formula {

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

inline FormulaContext FormulaState::context(ApplyColoursFn apply_colours, void* colours_self) {
    return {engine,           message,           memories,          angle_factor,
            fixed_places,     foreground_colour, background_colour, curtain_attribute,
            apply_colours,    colours_self};
}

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
