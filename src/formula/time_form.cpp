// The answer as hours, minutes and seconds: 2.755 reads 2 F8h 45 ' 18 ".
#include <charconv>
#include <cmath>
#include <cstring>

#include "formula/checked_arithmetic.hpp"
#include "formula/formula.hpp"

namespace formula {

namespace {

constexpr char degree_sign = '\xF8';   // code page 437
constexpr int seconds_digits = 4;

}  // namespace

Fault time_form_text(double value, char (&out)[time_form_capacity]) {
    out[0] = '\0';
    Fault fault = Fault::None;
    auto hours = trunc16(fault, value);
    if (fault != Fault::None) return fault;
    const double m = (value - hours) * 60.0;
    auto minutes = trunc16(fault, m);
    if (fault != Fault::None) return fault;
    double seconds = (m - minutes) * 60.0;
    // A negative answer has negative minutes and seconds: it is rounded as its
    // magnitude is, so its seconds are not lost to the test for a tiny remainder.
    const int sign = value < 0.0 ? -1 : 1;
    if (std::fabs(seconds) < 0.001) seconds = 0.0;
    if (std::fabs(seconds) > 59.999) {
        minutes = static_cast<std::int16_t>(minutes + sign);
        seconds = 0.0;
    }
    if (minutes * sign > 59) {
        minutes = 0;
        hours = static_cast<std::int16_t>(hours + sign);
    }
    char seconds_text[answer_capacity];
    format_number(seconds, seconds_digits, seconds_text);
    const std::size_t seconds_length = std::strlen(seconds_text);
    if (seconds_length > 0 && seconds_text[seconds_length - 1] == '.') {
        seconds_text[seconds_length - 1] = '\0';
    }
    // Hours and minutes take at most 6 characters each: the whole fits in 40.
    char* end = out + time_form_capacity;
    char* p = std::to_chars(out, end, hours).ptr;
    *p++ = degree_sign;
    p = std::to_chars(p, end, minutes).ptr;
    *p++ = '\'';
    for (const char* s = seconds_text; *s != '\0'; ++s) *p++ = *s;
    *p++ = '"';
    *p = '\0';
    return Fault::None;
}

}  // namespace formula
