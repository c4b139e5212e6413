// The standard mathematical functions as the formulas see them: an error inside one
// is never reported, it gives a fixed fallback value and the evaluation goes on.
#pragma once

namespace formula {

double math_sqrt(double n);                     // negative: 0
double math_pow(double base, double exponent);  // see the fallbacks in the definition
double math_log(double n);                      // 0 or negative: -DBL_MAX
double math_log10(double n);                    // 0 or negative: -DBL_MAX
double math_exp(double n);                      // overflow: DBL_MAX
double math_sin(double radians);                // huge arguments: 0
double math_cos(double radians);
double math_tan(double radians);
double math_asin(double n);                     // outside -1..1: 0
double math_acos(double n);
double math_atan(double n);
double math_sinh(double n);                     // overflow: DBL_MAX with the result's sign
double math_cosh(double n);
double math_tanh(double n);

}  // namespace formula
