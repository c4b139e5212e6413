// The operator rules: arithmetic, reciprocal, root, power and sexagesimal entry.
#include "formula/operators.hpp"

#include <cassert>

#include "formula/checked_arithmetic.hpp"
#include "formula/standard_functions.hpp"

namespace formula {

double apply_operator(Evaluator& ev, char op, double left, double right) {
    Fault& fault = ev.fault;
    switch (op) {
    case '+': return checked_add(fault, left, right);
    case '-': return checked_subtract(fault, left, right);
    case '*': return checked_multiply(fault, left, right);
    case '/':
        if (right == 0.0) {
            ev.fx.message = ErrorCode::CalculationOverflow;
            return left;
        }
        return checked_divide(fault, left, right);
    case ']':   // reciprocal of the newer operand; the older one is dropped
        return right == 0.0 ? left : checked_divide(fault, 1.0, right);
    case ',':   // "x,y": the x-th root of y
        if (right == 0.0 || left == 0.0) return left;
        return math_pow(right, checked_divide(fault, 1.0, left));
    case '^':
        if (left >= 0.0 || right >= 1.0) return math_pow(left, right);
        ev.fx.message = ErrorCode::CalculationOverflow;
        return left;
    case ':': return checked_add(fault, left, checked_multiply(fault, right, minutes_factor));
    case '\'': return checked_add(fault, left, checked_multiply(fault, right, seconds_factor));
    default: break;
    }
    // Only characters of the precedence table reach the operator stack.
    assert(false);
    halt_evaluation(ev, Halt::Syntax);
    return 0.0;
}

}  // namespace formula
