// Resizing: the lines keep their top left, the cursor's line stays on the screen.
#include <gtest/gtest.h>

#include "screen_model_fixture.hpp"

namespace {

using namespace screen_test;

// ---- Resizing ----

struct ResizeCase {
    // Fed after the fill, since the row the cursor is on decides which lines a lower screen keeps.
    const char* cursor_to;
    Size size;
    const char* screen;
    Cursor cursor;
};

// Four rows of nine characters on a ten-column screen: the last column stays free, so no row
// wraps, and the first letter tells which line ended up where.
constexpr const char* resize_fill =
    "\x1b[1;1Ha123456789\x1b[2;1Hb123456789\x1b[3;1Hc123456789\x1b[4;1Hd123456789";

// When rows are lost, those below the cursor go first, then those at the top. From 3;2 with four
// rows cut to two, d goes from below and then a from the top, which leaves b and c and moves the
// cursor from row 2 to row 1. A column past the new edge becomes the last one: 9 becomes 4 at five
// columns.
constexpr ResizeCase resize_cases[] = {
    {"\x1b[4;2H", {5, 4}, "a1234|b1234|c1234|d1234", {1, 3, false}},
    {"\x1b[4;2H", {15, 4}, "a123456789|b123456789|c123456789|d123456789", {1, 3, false}},
    {"\x1b[4;2H", {10, 2}, "c123456789|d123456789", {1, 1, false}},  // from the top
    {"\x1b[2;2H", {10, 2}, "a123456789|b123456789", {1, 1, false}},  // lines below the cursor first
    {"\x1b[3;2H", {10, 2}, "b123456789|c123456789", {1, 1, false}},
    {"\x1b[4;10H", {5, 2}, "c1234|d1234", {4, 1, false}},
    {"\x1b[1;1H", {10, 6}, "a123456789|b123456789|c123456789|d123456789||", {0, 0, false}},
    {"\x1b[4;2H", {1, 1}, "d", {0, 0, false}},
    {"\x1b[2;2H", {3, 1}, "b12", {1, 0, false}},
};

TEST(ScreenModelResize, LinesKeepTheirTopLeftAndTheCursorsLineStays) {
    for (const ResizeCase& c : resize_cases) {
        SCOPED_TRACE(testing::Message() << c.cursor_to << " to " << c.size.columns << "x" << c.size.rows);
        ScreenModel m = fed(std::string(resize_fill) + c.cursor_to, {10, 4});
        m.resize(c.size);
        EXPECT_EQ(m.size(), c.size);
        EXPECT_EQ(screen_text(m), c.screen);
        EXPECT_EQ(m.cursor(), c.cursor);
        // The region spans the new height, both ends counted from 0 and included.
        EXPECT_EQ(m.scroll_region(), (vt::ScrollRegion{0, c.size.rows - 1}));
        expect_sane(m);
    }
}

TEST(ScreenModelResize, SavedCursorIsClamped) {
    // Saved at column 9 of row 3, which is outside the five by two screen it is restored on. The Z
    // must then land in the last cell, column 4 of row 1.
    ScreenModel m = fed(std::string(resize_fill) + "\x1b[4;10H\x1b" "7", {10, 4});
    m.resize({5, 2});
    m.feed("\x1b" "8Z");
    EXPECT_EQ(m.cell(4, 1).character, U'Z');
    expect_sane(m);
}

TEST(ScreenModelResize, GrowingAndShrinkingBackKeepsTheScreen) {
    ScreenModel m = fed(std::string(resize_fill) + "\x1b[4;2H", {10, 4});
    // The added rows are blank and below the cursor, so shrinking back takes them away first and
    // no text is lost off the top.
    m.resize({500, 200});
    EXPECT_EQ(m.cursor(), (Cursor{1, 3, false}));
    m.resize({10, 4});
    EXPECT_EQ(screen_text(m), "a123456789|b123456789|c123456789|d123456789");
    EXPECT_EQ(m.cursor(), (Cursor{1, 3, false}));

    // Then the extremes: the last cell of the large screen is written, the screen goes down to a
    // single cell, and it must still take text after growing again.
    m.resize({500, 200});
    m.feed("\x1b[200;500HZ");
    EXPECT_EQ(m.cell(499, 199).character, U'Z');
    expect_sane(m);
    m.resize({1, 1});
    EXPECT_EQ(m.cursor().column, 0);
    EXPECT_EQ(m.cursor().row, 0);
    m.resize({500, 200});
    m.feed("x");
    expect_sane(m);
}

TEST(ScreenModelResize, WideCharacterCutByTheEdgeIsBlanked) {
    ScreenModel m = fed("abcd漢", {10, 2});
    // The wide character covers columns 4 and 5, so this cuts off its second half. What is left
    // becomes a blank of width 1, and widening again does not bring the character back.
    m.resize({5, 2});
    EXPECT_EQ(row_text(m, 0), "abcd");
    EXPECT_EQ(row_widths(m, 0), "11111");
    m.resize({6, 2});
    EXPECT_EQ(row_widths(m, 0), "111111");
    expect_sane(m);
}

// Narrowed to two columns, a double-width line shows one: the wide character across
// its edge goes whole when what is shown of it is written over.
// A double-width line widened: its new half shows only what the old half showed,
// the hidden cells past it plain, whatever they held.
TEST(ScreenModelResize, WidenedDoubleWidthLineShowsNothingItHid) {
    // Ten columns show five at double width. The first text pushes letters past the fifth with
    // insert mode; the second erases to the end of the line with a blue background.
    for (const char* hidden : {"abcde\x1b[G\x1b[4hXY", "ab\x1b[44m\x1b[K"}) {
        SCOPED_TRACE(hidden);
        ScreenModel m = fed(std::string("\x1b#6") + hidden, {10, 2});
        m.resize({20, 2});
        // At twenty columns the line shows ten, so 5 to 9 are the ones that come into view.
        for (int column = 5; column < 10; ++column) {
            SCOPED_TRACE(column);
            EXPECT_EQ(m.cell(column, 0).character, vt::erased);
            expect_pen(m.cell(column, 0), {});
        }
    }
}

TEST(ScreenModelResize, WideCharacterOnANarrowedDoubleWidthLine) {
    // One ASCII character, one of two bytes, and a lone continuation byte, which prints a
    // replacement character.
    for (const char* written : {"x", "\xc3\xa9", "\x8f"}) {
        SCOPED_TRACE(written);
        ScreenModel m = fed("漢字\x1b#6", {80, 3});
        m.resize({2, 3});
        m.feed(written);
        EXPECT_NE(m.cell(0, 0).character, vt::erased);
        EXPECT_EQ(m.cell(1, 0).width, 1);
        expect_sane(m);
    }
}

TEST(ScreenModelResize, SequenceGoesOnAcrossAResize) {
    // Each resize falls inside something unfinished: between the digits of 31, before the last
    // byte of 漢, and before the terminator of a link. All three must be completed by the bytes
    // that come after.
    ScreenModel m({20, 5});
    m.feed("\x1b[3");
    m.resize({30, 8});
    m.feed("1mx\xe6\xbc");
    m.resize({10, 3});
    m.feed("\xa2\x1b]8;;http://a");
    m.resize({12, 4});
    m.feed("\x1b\\y");
    EXPECT_EQ(row_text(m, 0), "x漢y");
    expect_pen(m.cell(0, 0), {.foreground = Colour::palette16(1)});
    EXPECT_EQ(m.link(m.cell(3, 0).pen.link).uri, "http://a");
}

TEST(ScreenModelResize, SavedCursorOnADoubleWidthLine) {
    ScreenModel m({100, 30});
    m.feed("\x1b[29;1H\x1b" "7\x1b[H");
    m.resize({80, 24});
    // The saved row, 28, no longer exists on 24 rows, so the restore has to bring it inside. The
    // second restore comes back to the line after it was made double width, and \x1b#3 then turns
    // that same line into a top half.
    m.feed("\x1b" "8\x1b#6\x1b" "8\x1b#3");
    expect_sane(m);
    EXPECT_EQ(m.line(m.cursor().row).size, vt::LineSize::DoubleTop);
    for (Size size : {Size{100, 30}, Size{80, 24}, Size{120, 40}}) {
        m.resize(size);
        expect_sane(m);
    }
    m.feed("text\x1b[2Jmore");
    expect_sane(m);
}

TEST(ScreenModelResize, AlignmentPatternThenShrinkThenDoubleWidth) {
    ScreenModel m({20, 6});
    m.feed("\x1b#8");
    EXPECT_EQ(row_text(m, 5), std::string(20, 'E'));
    m.resize({8, 3});
    m.feed("\x1b#6");
    expect_sane(m);
    // Eight columns show four at double width, so the check stops there.
    EXPECT_EQ(row_text(m, 0).substr(0, 4), "EEEE");
    EXPECT_EQ(m.line(0).size, vt::LineSize::DoubleWidth);
}

TEST(ScreenModelResize, SoftResetRegionThenResize) {
    // The reset drops the region, so after the resize it has to follow the new height, 0 to 9, and
    // not keep the old bounds.
    ScreenModel m = fed("\x1b[?6h\x1b[3;20r\x1b[!p");
    m.resize({80, 10});
    EXPECT_FALSE(m.modes().origin);
    EXPECT_EQ(m.scroll_region(), (vt::ScrollRegion{0, 9}));
    expect_sane(m);
    // A region set by hand does not outlast a resize either: it is the full twelve rows
    // afterwards.
    m.feed("\x1b[3;20r");
    m.resize({40, 12});
    EXPECT_EQ(m.scroll_region(), (vt::ScrollRegion{0, 11}));
}

}  // namespace
