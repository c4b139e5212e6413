// Words read from and written as texts, without a screen.
#include <gtest/gtest.h>

#include <cstdint>

#include "programmer/number_text.hpp"

namespace {

// Runs tables of texts and 32-bit words through the conversions in both directions: text to word
// in a given radix, word to text, signed decimal, and the grouping of digits by commas. The
// functions are called directly with plain values and share no state, so a new case is just one
// more table row.
struct ReadCase {
    const char* text;
    unsigned radix;
    std::uint32_t word;
};
constexpr ReadCase read_cases[] = {
    {"", 10, 0},                          // no digit at all
    {"-", 10, 0},
    {"31", 10, 31},
    {"+31", 10, 31},
    {"-5", 10, 0xFFFFFFFB},               // negated modulo 2^32
    {"-2147483648", 10, 0x80000000},
    {"4294967295", 10, 0xFFFFFFFF},
    {"4294967296", 10, 0xFFFFFFFF},       // saturates
    {"9999999999", 10, 0xFFFFFFFF},
    {"-9999999999", 10, 0xFFFFFFFF},      // saturation wins over the sign, as in strtoul
    {"99999999999999999999", 10, 0xFFFFFFFF},
    {"77777777777", 8, 0xFFFFFFFF},       // eleven octal sevens: 33 bits
    {"37777777777", 8, 0xFFFFFFFF},
    {"1f", 16, 0x1F},
    {"1F", 16, 0x1F},                     // either case
    {"12x4", 16, 0x12},                   // stops at the first other character
    {"178", 8, 0xF},                      // 8 is no octal digit
    {"1012", 2, 5},
    {"05", 10, 5},
};

TEST(ReadWord, FollowsStrtoulFor32Bits) {
    for (const ReadCase& c : read_cases) {
        SCOPED_TRACE(c.text);
        // Worked through: "-5" gives 2^32 - 5 = FFFFFFFBh, and "178" in radix 8 stops at the 8,
        // leaving 17 octal = 15.
        EXPECT_EQ(read_word(c.text, c.radix), c.word);
    }
}

struct TextCase {
    std::uint32_t word;
    unsigned radix;
    const char* text;
};
constexpr TextCase text_cases[] = {
    {0, 10, "0"},
    {0, 2, "0"},
    {0xFFFFFFFF, 10, "4294967295"},
    {0xFFFFFFFF, 8, "37777777777"},
    {0xFFFFFFFF, 16, "ffffffff"},
    {0xFFFFFFFF, 2, "11111111111111111111111111111111"},
    {0xABC, 16, "abc"},
    {5, 2, "101"},
};

TEST(WordText, UnsignedLowerCaseWithoutLeadingZeros) {
    for (const TextCase& c : text_cases) {
        SCOPED_TRACE(c.text);
        // Zero must still give one digit, although leading zeros are dropped.
        EXPECT_EQ(word_text(c.word, c.radix), c.text);
    }
}

TEST(SignedDecimalText, BitThirtyOneGivesMinus) {
    EXPECT_EQ(signed_decimal_text(0), "0");
    EXPECT_EQ(signed_decimal_text(0x7FFFFFFF), "2147483647");
    // The edge case of the sign: the magnitude 2147483648 is one more than a signed 32-bit integer
    // can hold, so negating the value as such an integer would overflow.
    EXPECT_EQ(signed_decimal_text(0x80000000), "-2147483648");
    EXPECT_EQ(signed_decimal_text(0xFFFFFFFE), "-2");
}

TEST(GroupThousands, CommaBetweenGroupsOfThree) {
    struct Case {
        const char* text;
        const char* grouped;
    };
    constexpr Case cases[] = {
        {"0", "0"},           {"123", "123"},           {"1234", "1,234"},
        {"-123", "-123"},     {"-1234", "-1,234"},      {"-123456", "-123,456"},
        {"123456", "123,456"}, {"4294967295", "4,294,967,295"},
        {"-2147483648", "-2,147,483,648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The minus sign must not count as a digit: "-123456" has six digits and takes one comma,
        // where counting all seven characters would give "-,123,456".
        EXPECT_EQ(group_thousands(c.text), c.grouped);
    }
}

}  // namespace
