// Fallback values of the standard functions: -DBL_MAX for logarithms out of their
// domain, +-DBL_MAX for overflow, 0 for every other domain error.
#include "formula/standard_functions.hpp"

#include <cfloat>
#include <cmath>

namespace formula {

namespace {

// Beyond 2^63 a double holds no fraction of a period: total loss of precision.
constexpr double trigonometric_limit = 9223372036854775808.0;

// A NaN is a domain error (0); an infinity an overflow (DBL_MAX with its sign).
double with_fallback(double result) {
    if (std::isnan(result)) return 0.0;
    if (std::isinf(result)) return std::copysign(DBL_MAX, result);
    return result;
}

bool has_period(double radians) { return std::fabs(radians) < trigonometric_limit; }
bool has_logarithm(double n) { return n > 0.0; }
bool in_unit_interval(double n) { return n >= -1.0 && n <= 1.0; }

}  // namespace

double math_sqrt(double n) { return n < 0.0 ? 0.0 : with_fallback(std::sqrt(n)); }

// A negative base with a non-integral exponent, and base 0 with an exponent of 0 or
// below (0^0 included), give 0; an overflow +-DBL_MAX (negative for an odd power of
// a negative base, as pow gives it).
double math_pow(double base, double exponent) {
    if (base == 0.0 && exponent <= 0.0) return 0.0;
    if (base < 0.0 && exponent != std::trunc(exponent)) return 0.0;
    return with_fallback(std::pow(base, exponent));
}

double math_log(double n) { return has_logarithm(n) ? with_fallback(std::log(n)) : -DBL_MAX; }
double math_log10(double n) { return has_logarithm(n) ? with_fallback(std::log10(n)) : -DBL_MAX; }
double math_exp(double n) { return with_fallback(std::exp(n)); }
double math_sin(double radians) {
    return has_period(radians) ? with_fallback(std::sin(radians)) : 0.0;
}
double math_cos(double radians) {
    return has_period(radians) ? with_fallback(std::cos(radians)) : 0.0;
}
double math_tan(double radians) {
    return has_period(radians) ? with_fallback(std::tan(radians)) : 0.0;
}
double math_asin(double n) { return in_unit_interval(n) ? std::asin(n) : 0.0; }
double math_acos(double n) { return in_unit_interval(n) ? std::acos(n) : 0.0; }
double math_atan(double n) { return with_fallback(std::atan(n)); }
double math_sinh(double n) { return with_fallback(std::sinh(n)); }
double math_cosh(double n) { return with_fallback(std::cosh(n)); }
double math_tanh(double n) { return with_fallback(std::tanh(n)); }

}  // namespace formula
