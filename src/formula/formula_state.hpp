// Everything an evaluation reads and changes, held in one place, for users of the
// engine that have no calculator around it: the command-line evaluator, tests, tools.
#pragma once
#include <array>
#include <cstdint>

#include "formula/angle_mode.hpp"
#include "formula/formula_context.hpp"

namespace formula {

struct FormulaState {
    EngineState engine;
    ErrorCode message = ErrorCode::None;
    std::array<double, 10> memories{};
    double angle_factor = formula::angle_factor(AngleMode::Degrees);
    std::uint8_t fixed_places = 0;
    std::uint8_t foreground_colour = 0;
    std::uint8_t background_colour = 0;
    std::uint8_t curtain_attribute = 0;

    FormulaContext context(ApplyColoursFn apply_colours = nullptr, void* colours_self = nullptr) {
        return {engine,           message,           memories,          angle_factor,
                fixed_places,     foreground_colour, background_colour, curtain_attribute,
                apply_colours,    colours_self};
    }
};

}  // namespace formula
