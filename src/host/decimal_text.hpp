// A non-negative number in decimal, for the numbers inside escape sequences.
#pragma once
#include <cstddef>

namespace host {

inline constexpr std::size_t max_decimal_digits = 10;

// Writes the digits of n (n >= 0) at out; returns how many.
constexpr std::size_t write_decimal(char* out, int n) {
    char digits[max_decimal_digits] = {};
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    for (std::size_t i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
    return count;
}

// How many digits write_decimal writes for n.
constexpr std::size_t decimal_digits(int n) {
    std::size_t count = 1;
    while (n >= 10) {
        n /= 10;
        ++count;
    }
    return count;
}

}  // namespace host
