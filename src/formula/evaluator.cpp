// evaluate and evaluate_level: tokens to operands and operators, reduced by precedence.
#include "formula/evaluator.hpp"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "formula/checked_arithmetic.hpp"
#include "formula/function_table.hpp"
#include "formula/operators.hpp"
#include "formula/tokenizer.hpp"

namespace formula {

namespace {

// Pairs of an operator character and its precedence digit.
constexpr char precedence_table[] = "+1-1*2/2^3]2,2:3'3";

// The standard decimal conversion: the longest valid prefix counts, no digits give
// 0.0. A literal beyond the range of a double is an overflow; one too small is 0.
double number_value(Evaluator& ev, const char* text) {
    double value = 0.0;
    const std::from_chars_result read = std::from_chars(text, text + std::strlen(text), value);
    if (read.ec == std::errc::result_out_of_range) {
        value = std::strtod(text, nullptr);   // tells an overflow from an underflow
        if (std::isinf(value)) raise_fault(ev.fault, Fault::Overflow);
    }
    return value;
}

void act_on_operator(Evaluator& ev, Level& level, char op, const char*& cursor) {
    if (op == '(') {
        const LevelResult group = evaluate_level(ev, cursor);
        if (ev.halted()) return;
        push_operand(ev, level, group.value);
        level.after_operator = false;
        cursor = group.resume;
        return;
    }
    // An operator after an operator, or with nothing on its left, works on 0.0.
    if (level.after_operator || level.operand_count == 1) push_operand(ev, level, 0.0);
    if (ev.halted()) return;
    level.after_operator = true;
    push_operator(ev, level, op);
}

void act_on_token(Evaluator& ev, Level& level, TokenKind kind, const char* token,
                  const char*& cursor) {
    switch (kind) {
    case TokenKind::OperatorToken: act_on_operator(ev, level, token[0], cursor); return;
    case TokenKind::NumberToken:
        push_operand(ev, level, number_value(ev, token));
        level.after_operator = false;
        return;
    case TokenKind::FunctionToken: {
        const double result = invoke_function(ev, token);
        if (!ev.halted()) push_operand(ev, level, result);
        level.after_operator = false;
        return;
    }
    case TokenKind::LetterToken:   // a variable name: there are none; nothing is pushed
        ev.fx.message = ErrorCode::SyntaxError;
        return;
    default: return;
    }
}

// Counts the level open for the time of one evaluate_level.
class LevelDepth {
public:
    explicit LevelDepth(Evaluator& ev) : m_ev(ev) { ++m_ev.depth; }
    ~LevelDepth() { --m_ev.depth; }
    LevelDepth(const LevelDepth&) = delete;
    LevelDepth& operator=(const LevelDepth&) = delete;

private:
    Evaluator& m_ev;
};

}  // namespace

void halt_evaluation(Evaluator& ev, Halt reason) {
    ev.halt = reason;
    ev.fx.message = ErrorCode::SyntaxError;
}

int precedence(char c) {
    for (const char* p = precedence_table; *p != '\0'; p += 2) {
        if (*p == c) return p[1] - '0';
    }
    return -1;
}

void push_operand(Evaluator& ev, Level& level, double value) {
    if (level.operand_count == operand_capacity) {
        halt_evaluation(ev, Halt::Bounds);
        return;
    }
    level.operands[level.operand_count++] = value;
}

void push_operator(Evaluator& ev, Level& level, char op) {
    const int rank = precedence(op);
    while (level.operator_count > 0 && !ev.halted() &&
           precedence(level.operators[level.operator_count - 1]) >= rank) {
        reduce_one(ev, level);
    }
    if (ev.halted()) return;
    if (level.operator_count == operator_capacity) {
        halt_evaluation(ev, Halt::Bounds);
        return;
    }
    level.operators[level.operator_count++] = op;
}

void reduce_one(Evaluator& ev, Level& level) {
    // Every pending operator has its two operands: the floor and the inserted 0.0
    // see to that.
    assert(level.operator_count > 0 && level.operand_count >= 2);
    const char op = level.operators[--level.operator_count];
    const double right = level.operands[--level.operand_count];
    double& left = level.operands[level.operand_count - 1];
    left = apply_operator(ev, op, left, right);
}

void reduce_all(Evaluator& ev, Level& level) {
    while (level.operator_count > 0 && !ev.halted()) reduce_one(ev, level);
}

LevelResult evaluate_level(Evaluator& ev, const char* cursor) {
    if (ev.depth == level_limit) {
        halt_evaluation(ev, Halt::Bounds);
        return {0.0, cursor};
    }
    const LevelDepth open(ev);
    Level level;
    char token[token_capacity];
    while (*cursor != '\0') {
        const TokenKind kind = next_token(cursor, token);
        if (is_bad(kind)) {
            halt_evaluation(ev, Halt::Syntax);
            return {0.0, cursor};
        }
        if (kind == TokenKind::OperatorToken && token[0] == ')') break;
        act_on_token(ev, level, kind, token, cursor);
        if (ev.halted()) return {0.0, cursor};
        ev.fx.engine.left_result = ev.fx.engine.last_top;
        ev.fx.engine.last_top = level.top();
        while (is_blank(*cursor)) ++cursor;
    }
    reduce_all(ev, level);
    return {ev.halted() ? 0.0 : level.top(), cursor};
}

Evaluation evaluate(FormulaContext& fx, const char* text) {
    fx.message = ErrorCode::None;
    Evaluator ev{fx};
    const LevelResult line = evaluate_level(ev, text != nullptr ? text : "");
    if (ev.fault != Fault::None) return {0.0, ev.fault};
    return {ev.halted() ? 0.0 : line.value, Fault::None};
}

}  // namespace formula
