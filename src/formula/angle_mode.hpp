// The three angle modes, their factors (units per radian, as stored) and their names.
#pragma once
#include <cstdint>

namespace formula {

enum class AngleMode : std::uint8_t { Degrees = 0, Radians = 1, Gradient = 2 };

constexpr double angle_factor(AngleMode mode) {
    switch (mode) {
    case AngleMode::Degrees: return 57.29577951;
    case AngleMode::Radians: return 1.0;
    case AngleMode::Gradient: return 63.66197724;
    }
    return 57.29577951;
}

constexpr const char* angle_name(AngleMode mode) {
    switch (mode) {
    case AngleMode::Degrees: return " Degrees ";
    case AngleMode::Radians: return " Radians ";
    case AngleMode::Gradient: return " Gradient";
    }
    return " Degrees ";
}

constexpr AngleMode next_angle_mode(AngleMode mode) {
    return mode == AngleMode::Gradient ? AngleMode::Degrees
                                       : static_cast<AngleMode>(static_cast<int>(mode) + 1);
}

}  // namespace formula
