// Wide and combining characters, character sets, REP and tab stops.
#include <gtest/gtest.h>

#include "screen_model_fixture.hpp"

namespace {

using namespace screen_test;

// ---- Wide and combining characters ----

struct WideCase {
    const char* bytes;
    const char* text;
    const char* widths;
    Cursor cursor;
};

constexpr WideCase wide_cases[] = {
    {"漢", "漢", "2011111111", {2, 0, false}},
    {"😀x", "😀x", "2011111111", {3, 0, false}},
    {"e\xcc\x81", "e\xcc\x81", "1111111111", {1, 0, false}},
    {"e\xcc\x81\xcc\x82\xcc\x83", "e\xcc\x81\xcc\x82", "1111111111", {1, 0, false}},  // two marks kept
    {"漢\xcc\x81x", "漢\xcc\x81x", "2011111111", {3, 0, false}},
    {"abcdefghij\xcc\x81", "abcdefghij\xcc\x81", "1111111111", {9, 0, true}},  // onto the waiting column
    {"漢\rx", "x", "1111111111", {1, 0, false}},
    {"漢\x1b[2Gx", " x", "1111111111", {2, 0, false}},
    {"漢字\x1b[2G漢", " 漢", "1201111111", {3, 0, false}},
    {"a漢\x1b[2Gb", "ab", "1111111111", {2, 0, false}},
};

TEST(ScreenModelWide, WideCharactersTakeTwoCellsAndMarksJoinTheCellBefore) {
    for (const WideCase& c : wide_cases) {
        SCOPED_TRACE(c.bytes);
        const ScreenModel m = fed(c.bytes, {10, 2});
        EXPECT_EQ(row_text(m, 0), c.text);
        EXPECT_EQ(row_widths(m, 0), c.widths);
        EXPECT_EQ(m.cursor(), c.cursor);
    }
}

struct LostHalfCase {
    const char* bytes;
    int column;  // of the half left behind
};

// A wide character written over in part, with a full pen (colour, background,
// reverse): the half left behind is erased plain, as terminals blank it.
constexpr LostHalfCase lost_half_cases[] = {
    {"\x1b[31;44;7m漢\x1b[2Gx", 0},                 // text over the right half
    {"\x1b[31;44;7m漢\x1b[Gx", 1},                  // over the left half
    {"\x1b[31;44;7m漢\x1b[2G字", 0},                // a wide character over the right half
    {"\x1b[?7l\x1b[31;44;7m\x1b[9G漢 ", 8},         // no autowrap: text onto the last column
    {"\x1b#6\x1b[?7l\x1b[31;44;7m\x1b[4G漢 ", 3},  // the same on a double-width line's half
};

TEST(ScreenModelWide, HalfLeftBehindIsErasedWithNoPen) {
    for (const LostHalfCase& c : lost_half_cases) {
        SCOPED_TRACE(c.bytes);
        const ScreenModel m = fed(c.bytes, {10, 2});
        const vt::Cell cell = m.cell(c.column, 0);
        EXPECT_EQ(cell.character, vt::erased);
        EXPECT_EQ(cell.width, 1);
        EXPECT_EQ(cell.pen, Pen{});
        expect_sane(m);
    }
}

// ---- Character sets ----

struct CharsetCase {
    const char* bytes;
    const char* text;
    const char* sources;  // each cell's `source` where it is line drawing, '.' elsewhere
};

constexpr CharsetCase charset_cases[] = {
    {"\x1b(0lqqk", "┌──┐", "lqqk"},
    {"\x1b(0jmntuvwx", "┘└┼├┤┴┬│", "jmntuvwx"},
    {"\x1b(0`afg~", "◆▒°±·", "`afg~"},
    {"\x1b(0AZ", "AZ", ".."},  // only 60h..7Eh are drawing
    {"\x1b(0x\x1b(Bx", "│x", "x."},
    {"\x1b)0a\x0eq\x0fq", "a─q", ".q."},
    {"\x1b(0\x0eq", "q", "."},  // SO selects G1, still ASCII
    {"\x1b)0\x0e\x1b(Bq", "─", "q"},  // designating G0 leaves G1 in GL
    {"\x1b*0\x1bNqq", "─q", "q."},  // SS2: one character from G2
    {"\x1b+0\x1bOqq", "─q", "q."},  // SS3: from G3
    {"\x1b(0\x1bNq", "q", "."},     // G2 is still ASCII
    {"\x1b(0q\x1b[2b", "───", "qqq"},
};

TEST(ScreenModelCharsets, LineDrawingKeepsTheByteWritten) {
    for (const CharsetCase& c : charset_cases) {
        SCOPED_TRACE(c.bytes);
        const ScreenModel m = fed(c.bytes, {20, 2});
        EXPECT_EQ(row_text(m, 0), c.text);
        std::string sources;
        for (int column = 0; column < static_cast<int>(std::string_view(c.sources).size()); ++column) {
            const vt::Cell cell = m.cell(column, 0);
            sources += cell.dec_graphics ? static_cast<char>(cell.source) : '.';
        }
        EXPECT_EQ(sources, c.sources);
    }
}

TEST(ScreenModelCharsets, DesignationsAndShiftsAreKept) {
    const ScreenModel m = fed("\x1b)0\x1b*0\x0e");
    EXPECT_EQ(m.charsets(), (vt::Charsets{{'B', '0', '0', 'B'}, 1, 0}));
    const ScreenModel shifted = fed("\x1b+0\x1bO");
    EXPECT_EQ(shifted.charsets().single_shift, 3);
    const ScreenModel back = fed("\x1b(0\x1b(B");
    EXPECT_EQ(back.charsets(), vt::Charsets{});
}

struct RepeatCase {
    const char* bytes;
    Size size;
    const char* screen;
    Cursor cursor;
};

constexpr RepeatCase repeat_cases[] = {
    {"a\x1b[3b", {10, 2}, "aaaa|", {4, 0, false}},
    {"a\x1b[b", {10, 2}, "aa|", {2, 0, false}},
    {"\x1b[3bx", {10, 2}, "x|", {1, 0, false}},                // nothing written yet
    {"漢\x1b[2b", {5, 2}, "漢漢|漢", {2, 1, false}},            // the third does not fit
    {"ab\x1b[12b", {5, 3}, "abbbb|bbbbb|bbbb", {4, 2, false}},
};

TEST(ScreenModelRepeat, RepeatsTheLastCharacterAsIfWritten) {
    for (const RepeatCase& c : repeat_cases) {
        SCOPED_TRACE(c.bytes);
        const ScreenModel m = fed(c.bytes, c.size);
        EXPECT_EQ(screen_text(m), c.screen);
        EXPECT_EQ(m.cursor(), c.cursor);
    }
}

// 10001 characters on 7 columns: 1428 full lines, then 5.
TEST(ScreenModelRepeat, HugeCountStaysOnTheScreen) {
    const ScreenModel m = fed("a\x1b[10000b", {7, 3});
    EXPECT_EQ(screen_text(m), "aaaaaaa|aaaaaaa|aaaaa");
    EXPECT_EQ(m.cursor(), (Cursor{5, 2, false}));
    EXPECT_EQ(m.last_character(), U'a');
    expect_sane(m);
}

struct TabCase {
    const char* bytes;
    int column;  // of the 'x' written last
};

constexpr TabCase tab_cases[] = {
    {"\tx", 8},
    {"\t\tx", 16},
    {"\x1b[3Ix", 24},
    {"\x1b[30G\x1b[Zx", 24},
    {"\x1b[30G\x1b[2Zx", 16},
    {"\x1b[5G\x1bH\r\tx", 4},          // HTS
    {"\x1b[9G\x1b[g\r\tx", 16},        // TBC 0 clears the stop under the cursor
    {"\x1b[9G\x1b[0g\x1b[3G\x1b[Ix", 16},
    {"\x1b[3g\tx", 79},                // TBC 3: no stops, to the last column
    {"\x1b[3g\x1b[30G\x1b[Zx", 0},
    {"\x1b[3g\x1b[5G\x1bH\r\t\tx", 79},
    {"\x1b[79G\t\tx", 79},
};

TEST(ScreenModelTabs, MoveToTheStops) {
    for (const TabCase& c : tab_cases) {
        SCOPED_TRACE(c.bytes);
        const ScreenModel m = fed(c.bytes);
        EXPECT_EQ(row_text(m, 0), std::string(static_cast<std::size_t>(c.column), ' ') + "x");
    }
}

}  // namespace
