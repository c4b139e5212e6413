// The fault rules of the double arithmetic and of the integer conversions.
#include "formula/checked_arithmetic.hpp"

#include <cmath>

namespace formula {

namespace {

// Checked before the operation, so that a result that is not finite can be blamed on the range and
// not on the operands.
bool finite_operands(Fault& fault, double left, double right) {
    if (std::isfinite(left) && std::isfinite(right)) return true;
    raise_fault(fault, Fault::Invalid);
    return false;
}

double finite_result(Fault& fault, double result) {
    if (std::isfinite(result)) return result;
    raise_fault(fault, Fault::Overflow);
    return 0.0;
}

}  // namespace

double checked_add(Fault& fault, double left, double right) {
    return finite_operands(fault, left, right) ? finite_result(fault, left + right) : 0.0;
}

double checked_subtract(Fault& fault, double left, double right) {
    return finite_operands(fault, left, right) ? finite_result(fault, left - right) : 0.0;
}

double checked_multiply(Fault& fault, double left, double right) {
    return finite_operands(fault, left, right) ? finite_result(fault, left * right) : 0.0;
}

double checked_divide(Fault& fault, double dividend, double divisor) {
    if (!finite_operands(fault, dividend, divisor)) return 0.0;
    // Tested before dividing, since the infinite quotient would otherwise be reported as Overflow.
    // 0/0 ends here too, and so does a divisor of -0.0.
    if (divisor == 0.0) {
        raise_fault(fault, Fault::DivideByZero);
        return 0.0;
    }
    return finite_result(fault, dividend / divisor);
}

std::int32_t trunc32(Fault& fault, double n) {
    // NaN compares false with everything, so it would slip past the range test below into an
    // undefined conversion.
    if (std::isnan(n)) {
        raise_fault(fault, Fault::Invalid);
        return 0;
    }
    const double magnitude = std::fabs(n);
    if (magnitude >= two_to_32) {
        raise_fault(fault, Fault::Overflow);
        return 0;
    }
    // Going through unsigned keeps the wrap defined: 3000000000 becomes -1294967296, and
    // -3000000000 becomes 1294967296.
    auto bits = static_cast<std::uint32_t>(magnitude);
    if (n < 0.0) bits = 0U - bits;
    return static_cast<std::int32_t>(bits);
}

std::int16_t trunc16(Fault& fault, double n) {
    // Dropping the high bits raises no fault: 40000 gives -25536 and 65536 gives 0.
    return static_cast<std::int16_t>(trunc32(fault, n));
}

}  // namespace formula
