// The three angle modes' factors and names, and the order ALT-A steps through them.
#pragma once
#include "formula/formula_state.hpp"

namespace formula {

// Callers that keep the factor beside the mode, as the ALT-A step does, must update both together.
constexpr double angle_factor(AngleMode mode) {
    switch (mode) {
    case AngleMode::Degrees: return degrees_per_radian;
    case AngleMode::Radians: return radians_per_radian;
    case AngleMode::Gradient: return grads_per_radian;
    }
    return degrees_per_radian;
}

// Each name is padded to nine characters, so a new one fully covers the old.
constexpr const char* angle_name(AngleMode mode) {
    switch (mode) {
    case AngleMode::Degrees: return " Degrees ";
    case AngleMode::Radians: return " Radians ";
    case AngleMode::Gradient: return " Gradient";
    }
    return " Degrees ";
}

// Relies on consecutive enumerator values with Gradient last; a mode added after it would never be
// reached.
constexpr AngleMode next_angle_mode(AngleMode mode) {
    return mode == AngleMode::Gradient ? AngleMode::Degrees
                                       : static_cast<AngleMode>(static_cast<int>(mode) + 1);
}

}  // namespace formula
