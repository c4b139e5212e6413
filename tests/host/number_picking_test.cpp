// Which cells of a screen row are numbers for each calculator and radix, what
// text a calculator gets from them, and the hints that pick them.
#include "host/popup/number_picking.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using host::NumberHint;
using host::ScreenNumber;
using pc::NumberKind;

// The texts a calculator would get for the numbers of a line, one blank between.
std::string found_texts(std::u32string_view line, NumberKind kind) {
    std::array<ScreenNumber, 32> found;
    const std::size_t count = host::find_numbers(line, kind, 0, found);
    std::string texts;
    for (std::size_t i = 0; i < count; ++i) {
        pc::PickedNumber text;
        host::number_text(line.substr(static_cast<std::size_t>(found[i].column),
                                      static_cast<std::size_t>(found[i].length)),
                          text);
        if (!texts.empty()) texts += ' ';
        texts += text.view();
    }
    return texts;
}

struct Case {
    NumberKind kind;
    std::u32string_view line;
    const char* found;
};

constexpr Case cases[] = {
    // Float: sign, point, exponent, thousands commas; a unit may follow.
    {NumberKind::Float, U"size 1,234.5 bytes, 12,345,678 in all", "1234.5 12345678"},
    {NumberKind::Float, U"-3.5e-2 +7 (-1) 10-5 x-4", "-3.5e-2 +7 -1 10 5 4"},
    {NumberKind::Float, U"1e5 2E+3 7e .5 5. end.", "1e5 2E+3 7 .5 5"},
    {NumberKind::Float, U"12ms 4GB 1.5x 2nd", "12 4 1.5 2"},
    {NumberKind::Float, U"1,23 1,2345 1,234,5678", "1 23 1 2345 1234 5678"},  // commas that group no thousands
    {NumberKind::Float, U"utf8 x86_64 v1.2 192.168.0.1 1.2.3 sha256sum _7 0xff 0b101", ""},
    {NumberKind::Float, U"│42│ €5 ×3 ２ 中7", "42 5 3 7"},  // other characters part no word
    // The programmers' radices: whole words of their digits, and prefixed numbers.
    {NumberKind::Decimal, U"4,294,967,295 -12 1.5 0x1F 0o17 0b101 ff 12ms", "4294967295 12 0x1F 0o17 0b101"},
    {NumberKind::Octal, U"755 0644 789 8 0x1f 0o9", "755 0644 0x1f"},
    {NumberKind::Binary, U"1010 102 0 1 0b11 2 0x2", "1010 0 1 0b11 0x2"},
    {NumberKind::Hex, U"deadbeef cafe add be 42 0x7fff 1a2b C0DE 0b1f", "deadbeef cafe 42 0x7fff 1a2b C0DE 0b1f"},
    {NumberKind::Hex, U"x86_64 utf8 0xg1 1,234 sha1 a1 ffff.0", "1 234"},
};

}  // namespace

TEST(NumberFinding, FindsTheNumbersOfEachKindAndNoDigitsInWords) {
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << ", line "
                                        << std::string(c.line.begin(), c.line.end()));
        EXPECT_EQ(found_texts(c.line, c.kind), c.found);
    }
}

TEST(NumberFinding, GivesEachNumbersCellsAndStopsWhereTheRoomEnds) {
    const std::u32string_view line = U"a 12  -3.5 7";
    std::array<ScreenNumber, 2> found;
    ASSERT_EQ(host::find_numbers(line, NumberKind::Float, 4, found), 2u);
    EXPECT_EQ(found[0], (ScreenNumber{2, 4, 2}));
    EXPECT_EQ(found[1], (ScreenNumber{6, 4, 4}));
}

TEST(NumberFinding, ANumberLongerThanACalculatorTakesIsNone) {
    const std::u32string longest(pc::picked_number_capacity, U'1');
    EXPECT_EQ(found_texts(longest, NumberKind::Decimal), std::string(pc::picked_number_capacity, '1'));
    EXPECT_EQ(found_texts(longest + U"1", NumberKind::Decimal), "");
}

namespace {

constexpr pc::NumberPick window{NumberKind::Float, 10, 5, 70, 15, 0x70};

std::vector<NumberHint> hints_for(std::vector<ScreenNumber> numbers) {
    std::vector<NumberHint> hints(host::max_hints);
    hints.resize(host::assign_hints(numbers, window, hints));
    return hints;
}

// Numbers one a row, far below the window, in reading order.
std::vector<ScreenNumber> numbers_below(std::size_t count) {
    std::vector<ScreenNumber> numbers;
    for (std::size_t i = 0; i < count; ++i) numbers.push_back({0, 20 + static_cast<int>(i), 1});
    return numbers;
}

}  // namespace

TEST(NumberHints, TheNearestTheWindowComeFirst) {
    const std::vector<NumberHint> hints = hints_for({
        {0, 0, 3},    // 10 columns left and 5 rows up: 20
        {75, 8, 2},   // 5 columns right: 5
        {40, 9, 4},   // under the window, after the next in reading order
        {20, 8, 1},   // under the window
        {20, 4, 1},   // a row above: 2
    });
    std::vector<std::pair<int, int>> order;
    std::string letters;
    for (const NumberHint& hint : hints) {
        order.emplace_back(hint.number.column, hint.number.row);
        letters += hint.text();
    }
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{20, 8}, {40, 9}, {20, 4}, {75, 8}, {0, 0}}));
    EXPECT_EQ(letters, "asdfg");
}

TEST(NumberHints, AreDistinctAndNoneStartsAnotherForAnyCount) {
    for (std::size_t count : {1u, 26u, 27u, 51u, 52u, 300u, 651u, 676u, 700u}) {
        SCOPED_TRACE(count);
        const std::vector<NumberHint> hints = hints_for(numbers_below(count));
        ASSERT_EQ(hints.size(), std::min(count, host::max_hints));
        for (std::size_t i = 0; i < hints.size(); ++i) {
            // One-letter hints for the nearest, two letters for the rest.
            if (i > 0) {
                EXPECT_LE(hints[i - 1].letter_count, hints[i].letter_count);
            }
            for (std::size_t j = 0; j < hints.size(); ++j) {
                if (i != j) {
                    ASSERT_FALSE(hints[j].text().starts_with(hints[i].text())) << hints[i].text();
                }
            }
        }
    }
    // With 27 numbers 25 keep one letter: the last letter starts the two two-letter hints.
    const std::vector<NumberHint> hints = hints_for(numbers_below(27));
    EXPECT_EQ(hints[24].text(), "n");
    EXPECT_EQ(hints[25].text(), "ma");
    EXPECT_EQ(hints[26].text(), "ms");
}

TEST(NumberHints, TypedLettersPickAHintStartOneOrMissAll) {
    const std::vector<NumberHint> hints = hints_for(numbers_below(27));
    struct Case {
        const char* typed;
        host::HintMatch match;
        std::size_t index;
    };
    const Case cases[] = {
        {"a", host::HintMatch::Picked, 0}, {"N", host::HintMatch::Picked, 24}, {"m", host::HintMatch::Partial, 0},
        {"ms", host::HintMatch::Picked, 26}, {"mz", host::HintMatch::None, 0}, {"as", host::HintMatch::None, 0},
        {"", host::HintMatch::None, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const host::HintResult result = host::match_hint(hints, c.typed);
        EXPECT_EQ(result.match, c.match);
        if (c.match == host::HintMatch::Picked) {
            EXPECT_EQ(result.index, c.index);
        }
    }
}
