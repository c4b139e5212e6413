// Character widths and printability as tmux 3.3a shows them: a printed character
// moves the cursor by its width, a dropped one leaves no trace in the row.
#include "vt/char_width.hpp"

#include <gtest/gtest.h>

namespace {

struct Case {
    char32_t c;
    int width;
    bool printable;
};

constexpr Case width_cases[] = {
    {U'A', 1, true},
    {U'~', 1, true},
    {0x00E9, 1, true},     // é, precomposed
    {0x00AD, 1, true},     // soft hyphen: a visible cell
    {0x02FF, 1, true},     // the last code point answered without the table
    {0x0300, 0, true},     // the first combining mark
    {0x0301, 0, true},     // combining acute: joins the 'e' before it
    {0x036F, 0, true},     // the end of the first range
    {0x0370, 1, true},     // and the code point just past it
    {0x1100, 2, true},     // Hangul leading jamo: wide
    {0x1160, 0, true},     // Hangul vowel jamo: joins the leading one
    {0x200B, 0, true},     // zero width space: kept in the cell before
    {0x200D, 0, true},     // zero width joiner
    {0xFE0F, 0, true},     // emoji variation selector
    {0xE0100, 0, true},    // a supplementary variation selector
    {0x3000, 2, true},     // ideographic space
    {0x6F22, 2, true},     // 漢
    {0xFF21, 2, true},     // fullwidth A
    {0xFFFD, 1, true},     // replacement character
    {0x1F1E6, 1, true},    // a regional indicator on its own
    {0x1F600, 2, true},    // grinning face
    {0x1F3FB, 2, true},    // skin tone modifier on its own
    {0x20000, 2, true},    // CJK extension B
    {0xE000, 1, true},     // private use
    {0xF0000, 1, true},    // supplementary private use
    {0x0000, 0, false},
    {0x001B, 0, false},    // escape
    {0x007F, 0, false},    // DEL
    {0x0085, 0, false},    // NEL, a C1 control
    {0x009F, 0, false},    // the last C1 control
    {0x00A0, 1, true},     // no-break space, just past them
    {0x0378, 0, false},    // unassigned
    {0x2028, 0, false},    // line separator
    {0xD800, 0, false},    // a surrogate
    {0xDFFF, 0, false},
    {0xFFFE, 0, false},    // a noncharacter
    {0x1FAE8, 0, false},   // an emoji newer than the system's width table
    {0x2FFFD, 0, false},   // unassigned in plane 2
    {0x10FFFF, 0, false},  // the last code point, a noncharacter
    {0x110000, 0, false},  // past the last code point
};

TEST(CharWidth, MatchesWhatTheTerminalShows) {
    for (const Case& c : width_cases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << std::uppercase << static_cast<unsigned>(c.c));
        EXPECT_EQ(vt::char_width(c.c), c.width);
        EXPECT_EQ(vt::is_printable(c.c), c.printable);
    }
}

}  // namespace
