// The operator-precedence evaluator: one level of a formula (the whole line, a
// bracket group or a function's argument) with its operand and operator stacks.
#pragma once
#include <array>
#include <cstddef>

#include "formula/formula.hpp"
#include "formula/formula_context.hpp"

namespace formula {

// Why an evaluation stopped before its end, other than a fault.
enum class Halt : std::uint8_t {
    None,
    Syntax,   // a bad token: message 4, nothing more is evaluated
    Bounds,   // a stack or the nesting would overflow (only texts of over 39 characters)
};

// One evaluation in progress, shared by all its levels and the functions they call.
struct Evaluator {
    FormulaContext& fx;
    Fault fault = Fault::None;   // the first arithmetic fault
    Halt halt = Halt::None;
    std::size_t depth = 0;       // levels open now

    bool halted() const { return fault != Fault::None || halt != Halt::None; }
};

// Stops the evaluation with message 4 ("SYNTAX ERROR").
void halt_evaluation(Evaluator& ev, Halt reason);

// A 39-character formula keeps at most three operators pending in a level (they rise
// strictly in precedence) and piles up at most 21 operands above the floor: each
// operand but the last takes two characters, and each pending operator may have
// pushed one 0.0 of its own. The bounds hold for any text, checked.
inline constexpr std::size_t operand_capacity = 1 + 3 + (formula_limit + 1) / 2;
inline constexpr std::size_t operator_capacity = 7;
// The line itself and one level for each '(' or function call in 39 characters.
inline constexpr std::size_t level_limit = formula_limit + 1;

struct Level {
    std::array<double, operand_capacity> operands{};   // operands[0] is the floor, 0.0
    std::size_t operand_count = 1;
    std::array<char, operator_capacity> operators{};
    std::size_t operator_count = 0;
    bool after_operator = false;

    double top() const { return operands[operand_count - 1]; }
};

struct LevelResult {
    double value = 0.0;
    const char* resume = nullptr;   // after the last token read
};

// Evaluates from the cursor up to a ')' (consumed) or the end of the text. After a
// halt the value is 0.0 and the caller stops too.
LevelResult evaluate_level(Evaluator& ev, const char* cursor);

// The precedence digit of an operator character, -1 for any other character.
int precedence(char c);
void push_operand(Evaluator& ev, Level& level, double value);
// Runs the pending operators of equal or higher precedence, then pushes op.
void push_operator(Evaluator& ev, Level& level, char op);
void reduce_one(Evaluator& ev, Level& level);
void reduce_all(Evaluator& ev, Level& level);

}  // namespace formula
