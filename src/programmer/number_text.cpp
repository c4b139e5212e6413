// Conversions between words and texts, kept free of the screen.
#include "programmer/number_text.hpp"

namespace {

// Turns digit texts into 32-bit words and words back into digits, with signs and commas handled
// around that core. Reading accepts a minus sign modulo 2^32, so the signed decimal text of a word
// reads back as the same word.
constexpr std::uint32_t word_max = 0xFFFFFFFF;
constexpr char digit_characters[] = "0123456789abcdefghijklmnopqrstuvwxyz";

}  // namespace

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return -1;
}

std::uint32_t read_word(std::string_view text, unsigned radix) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::uint64_t number = 0;
    bool saturated = false;
    for (; i < text.size(); ++i) {
        int d = digit_value(text[i]);
        // A digit too large for the radix ends the number too: "12" in radix 2 reads as 1.
        if (d < 0 || static_cast<unsigned>(d) >= radix) break;
        number = number * radix + static_cast<unsigned>(d);
        if (number > word_max) {
            saturated = true;
            number = word_max;  // keeps the product in 64 bits while the digits go on
        }
    }
    // As strtoul: an out-of-range magnitude gives the largest word whatever the sign.
    if (saturated) return word_max;
    auto word = static_cast<std::uint32_t>(number);
    // "-5" becomes FFFFFFFBh.
    return negative ? static_cast<std::uint32_t>(0u - word) : word;
}

NumberText word_text(std::uint32_t value, unsigned radix) {
    char reversed[32];
    int n = 0;
    // Digits come out lowest first, hence the reversal below; testing at the end lets zero still
    // give "0". Radix 2 fills at most the 32 places.
    do {
        reversed[n++] = digit_characters[value % radix];
        value /= radix;
    } while (value != 0);
    NumberText text;
    while (n > 0) text.push_back(reversed[--n]);
    return text;
}

NumberText signed_decimal_text(std::uint32_t value) {
    constexpr std::uint32_t sign_bit = 0x80000000;
    if ((value & sign_bit) == 0) return word_text(value, 10);
    NumberText text("-");
    // Unsigned negation also holds for 80000000h, which has no positive signed counterpart: it
    // gives "-2147483648".
    text.append(word_text(0u - value, 10).view());
    return text;
}

NumberText group_thousands(std::string_view text) {
    NumberText grouped;
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '-') {
        grouped.push_back('-');
        digits.remove_prefix(1);
    }
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // In "1234567" commas go before indexes 1 and 4, where 6 and 3 digits remain; the test on
        // i keeps one from leading "123".
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
        grouped.push_back(digits[i]);
    }
    return grouped;
}
