// Erasing, inserting and deleting; scroll regions; wrapping at the last column.
#include <gtest/gtest.h>

#include "screen_model_fixture.hpp"

namespace {

using namespace screen_test;

// ---- Erasing and inserting ----

struct EditCase {
    const char* op;
    const char* rows[3];
};

// On a 10x3 screen of "abcdefghij", "klmnopqrst", "uvwxyz0123", the cursor on 'o'.
constexpr EditCase edit_cases[] = {
    {"\x1b[K", {"abcdefghij", "klmn", "uvwxyz0123"}},
    {"\x1b[0K", {"abcdefghij", "klmn", "uvwxyz0123"}},
    {"\x1b[1K", {"abcdefghij", "     pqrst", "uvwxyz0123"}},
    {"\x1b[2K", {"abcdefghij", "", "uvwxyz0123"}},
    {"\x1b[J", {"abcdefghij", "klmn", ""}},
    {"\x1b[1J", {"", "     pqrst", "uvwxyz0123"}},
    {"\x1b[2J", {"", "", ""}},
    {"\x1b[X", {"abcdefghij", "klmn pqrst", "uvwxyz0123"}},
    {"\x1b[3X", {"abcdefghij", "klmn   rst", "uvwxyz0123"}},
    {"\x1b[20X", {"abcdefghij", "klmn", "uvwxyz0123"}},
    {"\x1b[2@", {"abcdefghij", "klmn  opqr", "uvwxyz0123"}},
    {"\x1b[20@", {"abcdefghij", "klmn", "uvwxyz0123"}},
    {"\x1b[2P", {"abcdefghij", "klmnqrst", "uvwxyz0123"}},
    {"\x1b[20P", {"abcdefghij", "klmn", "uvwxyz0123"}},
    {"\x1b[L", {"abcdefghij", "", "klmnopqrst"}},
    {"\x1b[5L", {"abcdefghij", "", ""}},
    {"\x1b[M", {"abcdefghij", "uvwxyz0123", ""}},
};

TEST(ScreenModelErase, ErasedCellsTakeOnlyThePensBackground) {
    const Pen erased_pen{.background = Colour::palette16(4)};
    for (const EditCase& c : edit_cases) {
        SCOPED_TRACE(c.op);
        const ScreenModel m = fed(std::string("abcdefghijklmnopqrstuvwxyz0123\x1b[2;5H\x1b[1;4;31;44m") + c.op, {10, 3});
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(row_text(m, row), c.rows[row]) << "row " << row;
            // No character written is a space: the spaces of a row are its erased cells.
            for (int column = 0; column < 10; ++column) {
                SCOPED_TRACE(testing::Message() << "cell " << column << "," << row);
                const vt::Cell cell = m.cell(column, row);
                if (cell.character == vt::erased) {
                    expect_pen(cell, erased_pen);
                } else {
                    EXPECT_NE(cell.character, U' ');
                    expect_pen(cell, {});
                }
            }
        }
    }
}

struct FillCase {
    const char* op;
    const char* rows[2];  // the text, '.' an erased cell with the default pen, '#' one with the background
};

// On a 10x2 screen holding "ab" on its first row: the cells an operation makes
// blank take the background, wherever they are, written or not.
constexpr FillCase fill_cases[] = {
    {"\x1b[1;3H\x1b[2@", {"ab##......", ".........."}},
    {"\x1b[1;5H\x1b[3@", {"ab..###...", ".........."}},
    {"\x1b[1;1H\x1b[@", {"#ab.......", ".........."}},
    {"\x1b[1;3H\x1b[2X", {"ab##......", ".........."}},
    {"\x1b[1;3H\x1b[K", {"ab########", ".........."}},
    {"\x1b[1;1H\x1b[2P", {"........##", ".........."}},
    {"\x1b[1;2H\x1b[P", {"a........#", ".........."}},
    {"\x1b[1;5H\x1b[J", {"ab..######", "##########"}},
    {"\x1b[2;4H\x1b[1J", {"##########", "####......"}},
    {"\x1b[1;1H\x1b[L", {"##########", "ab........"}},
    {"\x1b[1;1H\x1b[M", {"..........", "##########"}},
    {"\x1b[S", {"..........", "##########"}},
    {"\x1b[T", {"##########", "ab........"}},
    {"\x1b[2;1H\n", {"..........", "##########"}},
};

TEST(ScreenModelErase, BlankCellsPastTheTextTakeTheBackground) {
    for (const FillCase& c : fill_cases) {
        SCOPED_TRACE(c.op);
        const ScreenModel m = fed(std::string("ab\x1b[44m") + c.op, {10, 2});
        for (int row = 0; row < 2; ++row) {
            std::string cells;
            for (int column = 0; column < 10; ++column) {
                const vt::Cell cell = m.cell(column, row);
                if (cell.character != vt::erased) cells += static_cast<char>(cell.character);
                else cells += cell.pen == Pen{} ? '.' : cell.pen == Pen{.background = Colour::palette16(4)} ? '#' : '?';
            }
            EXPECT_EQ(cells, c.rows[row]) << "row " << row;
        }
    }
}

struct WideEditCase {
    const char* fill;
    const char* op;
    const char* text;
    const char* widths;
};

// 漢 and 字 are wide: in "a漢b字c" they take columns 1-2 and 4-5.
constexpr WideEditCase wide_edit_cases[] = {
    {"a漢b字c", "\x1b[3G\x1b[K", "a", "1111111111"},          // from the right half
    {"a漢b字c", "\x1b[2G\x1b[K", "a", "1111111111"},
    {"a漢b字c", "\x1b[2G\x1b[1K", "   b字c", "1111201111"},   // through the left half
    {"a漢b字c", "\x1b[3G\x1b[X", "a  b字c", "1111201111"},
    {"a漢b字c", "\x1b[5G\x1b[2X", "a漢b  c", "1201111111"},    // the whole of 字
    {"a漢b字c", "\x1b[3G\x1b[@", "a   b字c", "1111120111"},  // the insertion splits 漢
    {"a漢b字c", "\x1b[2G\x1b[@", "a 漢b字c", "1120120111"},
    {"a漢b字c", "\x1b[3G\x1b[P", "a b字c", "1112011111"},
    {"a漢b字c", "\x1b[2G\x1b[2P", "ab字c", "1120111111"},
    {"a漢b字c", "\x1b[G\x1b[2P", " b字c", "1120111111"},
    {"abcdefgh漢", "\x1b[G\x1b[@", " abcdefgh", "1111111111"},  // pushed past the edge
    {"abcdefg漢", "\x1b[G\x1b[2P", "cdefg漢", "1111120111"},
    {"a漢b字c", "\x1b[2G\x1b[2K", "", "1111111111"},
};

TEST(ScreenModelErase, WideCharacterCutInHalfIsBlankedWhole) {
    for (const WideEditCase& c : wide_edit_cases) {
        SCOPED_TRACE(std::string(c.fill) + " then " + c.op);
        const ScreenModel m = fed(std::string(c.fill) + c.op, {10, 2});
        EXPECT_EQ(row_text(m, 0), c.text);
        EXPECT_EQ(row_widths(m, 0), c.widths);
    }
}

// ---- Scroll regions ----

struct RegionCase {
    const char* op;
    const char* screen;
    vt::ScrollRegion region;
};

// On a 10x6 screen of rows "0" to "5".
constexpr RegionCase region_cases[] = {
    {"\x1b[2;4r\x1b[4;1H\n", "0|2|3||4|5", {1, 3}},   // LF at the region's bottom
    {"\x1b[2;4r\x1b[2;1H\x1bM", "0||1|2|4|5", {1, 3}},  // RI at its top
    {"\x1b[2;4r\x1b[2S", "0|3|||4|5", {1, 3}},
    {"\x1b[2;4r\x1b[9S", "0||||4|5", {1, 3}},
    {"\x1b[2;4r\x1b[2T", "0|||1|4|5", {1, 3}},
    {"\x1b[2;4r\x1b[3;1H\x1b[L", "0|1||2|4|5", {1, 3}},
    {"\x1b[2;4r\x1b[3;1H\x1b[M", "0|1|3||4|5", {1, 3}},
    {"\x1b[2;4r\x1b[5;1H\x1b[L", "0|1|2|3|4|5", {1, 3}},  // below the region: nothing
    {"\x1b[2;4r\x1b[1;1H\x1b[M", "0|1|2|3|4|5", {1, 3}},  // above it: nothing
    {"\x1b[2;4r\x1b[6;1H\nX", "0|1|2|3|4|X", {1, 3}},   // LF at the screen's bottom, below the region
    {"\x1b[2;4r\x1b[?6h\x1b[1;1HX", "0|X|2|3|4|5", {1, 3}},
    {"\x1b[2;4r\x1b[?6h\x1b[9;3HX", "0|1|2|3 X|4|5", {1, 3}},  // clamped to the region
    {"\x1b[3;5H\x1b[2;4rX", "X|1|2|3|4|5", {1, 3}},           // DECSTBM homes the cursor
    {"\x1b[?6h\x1b[2;4rX", "0|X|2|3|4|5", {1, 3}},            // to the region's top in origin mode
    {"\x1b[2;99r\x1b[6;1H\nX", "0|2|3|4|5|X", {1, 5}},
    {"\x1b[4;2r\x1b[6;1H\nX", "1|2|3|4|5|X", {0, 5}},
};

TEST(ScreenModelScrollRegion, ScrollsOnlyTheRegion) {
    for (const RegionCase& c : region_cases) {
        SCOPED_TRACE(c.op);
        const ScreenModel m = fed(std::string("0\r\n1\r\n2\r\n3\r\n4\r\n5") + c.op, {10, 6});
        EXPECT_EQ(screen_text(m), c.screen);
        EXPECT_EQ(m.scroll_region(), c.region);
    }
}

// ---- Wrapping ----

struct WrapCase {
    std::string bytes;
    int top;  // the first of the two rows checked
    std::string first;
    std::string second;
    Cursor cursor;
    bool wrapped;  // line(top)
};

TEST(ScreenModelWrap, WaitsAtTheLastColumnThenWraps) {
    auto as = [](int n) { return std::string(static_cast<std::size_t>(n), 'a'); };
    const WrapCase cases[] = {
        {as(80), 0, as(80), "", {79, 0, true}, false},
        {as(80) + "b", 0, as(80), "b", {1, 1, false}, true},
        {as(160) + "c", 1, as(80), "c", {1, 2, false}, true},
        {as(80) + "\rx", 0, "x" + as(79), "", {1, 0, false}, false},
        {as(80) + "\x1b[5;5H", 0, as(80), "", {4, 4, false}, false},
        {as(80) + "\x1b[1;80Hx", 0, as(79) + "x", "", {79, 0, true}, false},
        {"\x1b[24;1H" + as(80) + "b", 22, as(80), "b", {1, 23, false}, true},  // scrolls
        {"\x1b[?7l" + as(79) + "bcdef\x1b[?7hg", 0, as(79) + "g", "", {79, 0, true}, false},
        {as(79) + "漢", 0, as(79), "漢", {2, 1, false}, true},
        {as(78) + "漢", 0, as(78) + "漢", "", {79, 0, true}, false},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.bytes);
        const ScreenModel m = fed(c.bytes);
        EXPECT_EQ(row_text(m, c.top), c.first);
        EXPECT_EQ(row_text(m, c.top + 1), c.second);
        EXPECT_EQ(m.cursor(), c.cursor);
        EXPECT_EQ(m.line(c.top).wrapped, c.wrapped);
    }
}

// Terminals differ on the column (xterm steps back from it, tmux stays on it), not on
// the wait's end: what follows stays on the line.
TEST(ScreenModelWrap, BackspaceEndsTheWait) {
    ScreenModel m = fed(std::string(80, 'a') + "\b");
    EXPECT_FALSE(m.cursor().pending_wrap);
    EXPECT_EQ(m.cursor().row, 0);
    m.feed("x");
    EXPECT_EQ(row_text(m, 1), "");
    EXPECT_EQ(m.cursor().row, 0);
    EXPECT_FALSE(m.line(0).wrapped);
}

}  // namespace
