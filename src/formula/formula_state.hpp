// The formula engine's plain data: the sizes of its texts, the angle modes, the kinds
// of fault, what it keeps from one evaluation to the next, and everything an evaluation
// reads and changes, held in one place for users of the engine that have no calculator
// around it (the command-line evaluator, tests, tools).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "messages/message_state.hpp"

namespace formula {

inline constexpr std::size_t formula_limit = 39;   // characters of the entry line
// The answer text and its terminator: at most 21 characters, as in -1000000000.000000000
// (-999999999.96 rounded to ten digits, with nine fixed places).
inline constexpr std::size_t answer_capacity = 22;

enum class AngleMode : std::uint8_t { Degrees = 0, Radians = 1, Gradient = 2 };

// Units of each angle mode per radian, as stored.
inline constexpr double degrees_per_radian = 57.29577951;
inline constexpr double radians_per_radian = 1.0;
inline constexpr double grads_per_radian = 63.66197724;

// Arithmetic faults: they abandon the whole evaluation at the operation that faulted,
// and, passed up as a return value, the calculator's key step that ran it.
enum class [[nodiscard]] Fault : std::uint8_t {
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
// redraws itself in the new colours. A fault of that redraw (it evaluates the stored
// formulas again) ends the evaluation as its own would. May be left empty (tests,
// the eval command).
using ApplyColoursFn = Fault (*)(void* self);

struct FormulaContext;

struct FormulaState {
    EngineState engine;
    ErrorCode message = ErrorCode::None;
    std::array<double, 10> memories{};
    double angle_factor = degrees_per_radian;
    std::uint8_t fixed_places = 0;
    std::uint8_t foreground_colour = 0;
    std::uint8_t background_colour = 0;
    std::uint8_t curtain_attribute = 0;

    // The context over these fields; defined with FormulaContext (formula_context.hpp).
    FormulaContext context(ApplyColoursFn apply_colours = nullptr, void* colours_self = nullptr);
};

}  // namespace formula
