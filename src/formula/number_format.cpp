// The number text of the float calculator: significant digits rounded half up on a
// 16-digit decimal expansion, plain or exponent form chosen before rounding.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "formula/formula.hpp"

namespace formula {

namespace {

constexpr int expansion_digits = 16;
// More digits would not fit the answer text in the exponent form.
constexpr int most_digits = 10;

// |value| = d.ddd... x 10^exponent, with digits[0] from '1' to '9' (all '0' for 0).
struct Expansion {
    std::array<char, expansion_digits> digits{};
    int exponent = 0;
};

// The 16-digit expansion, correctly rounded. Its exponent is that of the value
// itself wherever the form depends on it: for a double just below a power of ten it
// carries only below 10^-5 and above 10^23, where both exponents give the exponent form.
Expansion expand(double magnitude) {
    char text[32];
    const std::to_chars_result written = std::to_chars(
        text, text + sizeof text, magnitude, std::chars_format::scientific, expansion_digits - 1);
    Expansion x;
    x.digits[0] = text[0];
    std::memcpy(&x.digits[1], text + 2, expansion_digits - 1);
    const char* e = text + expansion_digits + 1;   // d.ddd...ddde-xx
    std::from_chars(e + (e[1] == '+' ? 2 : 1), written.ptr, x.exponent);
    return x;
}

// Rounds the expansion to `digits` digits, half up; a carry out of the first digit
// gives 1 0 0 ... and one more in the exponent.
void round_half_up(Expansion& x, int digits) {
    if (x.digits[static_cast<std::size_t>(digits)] < '5') return;
    for (int i = digits - 1; i >= 0; --i) {
        char& d = x.digits[static_cast<std::size_t>(i)];
        if (d != '9') {
            ++d;
            return;
        }
        d = '0';
    }
    x.digits[0] = '1';
    ++x.exponent;
}

// Appends characters to a text of fixed capacity, always zero-terminated.
class TextWriter {
public:
    TextWriter(char* text, std::size_t capacity) : m_text(text), m_capacity(capacity) {
        m_text[0] = '\0';
    }
    void put(char c) {
        if (m_length + 1 < m_capacity) {
            m_text[m_length++] = c;
            m_text[m_length] = '\0';
        }
    }
    // Removes the zeros at the end; the '.' before them stays.
    void drop_trailing_zeros() {
        while (m_length > 0 && m_text[m_length - 1] == '0') m_text[--m_length] = '\0';
    }

private:
    char* m_text;
    std::size_t m_capacity;
    std::size_t m_length = 0;
};

void write_exponent(TextWriter& out, int exponent) {
    out.put('e');
    out.put(exponent < 0 ? '-' : '+');
    const int magnitude = std::abs(exponent);
    out.put(static_cast<char>('0' + magnitude / 100));
    out.put(static_cast<char>('0' + magnitude / 10 % 10));
    out.put(static_cast<char>('0' + magnitude % 10));
}

}  // namespace

void format_number(double value, int digits, char (&out)[answer_capacity]) {
    TextWriter text(out, answer_capacity);
    if (!std::isfinite(value)) {
        const char* name = std::isnan(value) ? "nan" : value < 0.0 ? "-inf" : "inf";
        for (; *name != '\0'; ++name) text.put(*name);
        return;
    }
    digits = std::clamp(digits, 1, most_digits);
    const double magnitude = std::fabs(value);
    Expansion x;
    x.digits.fill('0');
    x.exponent = -1;   // the exponent of 0
    if (magnitude != 0.0) x = expand(magnitude);
    const int exponent = x.exponent;   // before rounding: it chooses the form
    round_half_up(x, digits);
    if (value < 0.0) text.put('-');
    const auto digit_at = [&](int power) {   // the rounded digit for 10^power
        const int index = x.exponent - power;
        return index >= 0 && index < digits ? x.digits[static_cast<std::size_t>(index)] : '0';
    };
    if (exponent < -1 || exponent > digits - 1) {
        text.put(x.digits[0]);
        text.put('.');
        for (int i = 1; i < digits; ++i) text.put(x.digits[static_cast<std::size_t>(i)]);
        text.drop_trailing_zeros();
        write_exponent(text, x.exponent);
        return;
    }
    for (int power = std::max(x.exponent, 0); power >= 0; --power) text.put(digit_at(power));
    const int fraction_digits = digits - exponent - 1;
    if (fraction_digits <= 0) return;
    text.put('.');
    for (int power = -1; power >= -fraction_digits; --power) text.put(digit_at(power));
    text.drop_trailing_zeros();
}

}  // namespace formula
