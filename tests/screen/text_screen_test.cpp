// The text screen: the cell rules of draw_window, the three passes over the first
// 80 columns, the division sign and the message line.
#include "screen/text_screen.hpp"

#include <gtest/gtest.h>

#include <string>

#include "screen/attributes.hpp"
#include "startup/testing/state_bench.hpp"

namespace {

// Code page 437 characters: the light shade, the full block, and the upper and lower half blocks.
constexpr std::uint8_t curtain = 0xB0, full = 0xDB, upper = 0xDF, lower = 0xDC;

// A bench whose column count and video details are already read when the test body starts. Tests
// of wide screens pass 132.
struct Screen : testing_support::StateBench {
    explicit Screen(int columns = 80) : StateBench(columns) {
        read_screen_columns(cx);
        detect_video(cx);
    }

    std::uint8_t ch(int column, int row) const { return pc.cell_character(column, row); }
    // Characters written as an application would, attributes left as they are.
    void fill(int column, int row, char c, int count) {
        // A cell is two bytes, character first, so stepping by two skips the attributes. On 80
        // columns cell (72,10) lies at 2 * (10 * 80 + 72) = 1744. Nothing stops at the row's end;
        // a longer count would run on into the next row.
        for (int i = 0; i < count; ++i) {
            auto offset = static_cast<std::uint16_t>(2 * (row * pc.column_count() + column + i));
            pc.write_byte(0xB800, offset, static_cast<std::uint8_t>(c));
        }
    }
};

TEST(DrawWindow, BlockFrameWithFullCornersInTheGivenAttribute) {
    Screen s;
    // The four numbers are left, top, right and bottom, and the right column and bottom row belong
    // to the window: it is 61 cells wide and 11 high.
    draw_window(s.cx, 10, 5, 70, 15, 0x17, "");
    // An empty title leaves the top edge: full block, upper halves, full block.
    EXPECT_EQ(s.ch(10, 5), full);
    for (int x = 11; x <= 69; ++x) EXPECT_EQ(s.ch(x, 5), upper) << x;
    EXPECT_EQ(s.ch(70, 5), full);
    EXPECT_EQ(s.ch(10, 15), full);
    for (int x = 11; x <= 69; ++x) EXPECT_EQ(s.ch(x, 15), lower) << x;
    EXPECT_EQ(s.ch(70, 15), full);
    for (int y = 6; y <= 14; ++y) {
        EXPECT_EQ(s.ch(10, y), full) << y;
        EXPECT_EQ(s.ch(70, y), full) << y;
        EXPECT_EQ(s.ch(40, y), ' ') << y;
    }
    for (int y = 5; y <= 15; ++y) {
        // ASSERT ends the test at the first wrong cell, where EXPECT could report all 671 of them.
        for (int x = 10; x <= 70; ++x) ASSERT_EQ(s.attr(x, y), 0x17) << x << "," << y;
    }
    EXPECT_EQ(s.attr(71, 6), 0x07);  // outside: untouched
    EXPECT_EQ(s.attr(9, 5), 0x07);
}

TEST(DrawWindow, TitleCentredInInverseForOddAndEvenLengths) {
    struct Case { const char* title; int first; };
    // The title starts at the window's middle column less half its length, rounded down: 40 - 18 /
    // 2 = 31, and 40 - 25 / 2 = 40 - 12 = 28.
    const Case cases[] = {
        {" FLOAT CALCULATOR ", 31},          // 18 characters: 31..48
        {" PROGRAMMERS' CALCULATOR ", 28},   // 25 characters: 28..52
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Screen s;
        s.state.screen.show_divide_sign = true;
        draw_window(s.cx, 10, 5, 70, 15, 0x17, c.title);
        int n = static_cast<int>(std::string(c.title).size());
        EXPECT_EQ(s.text(c.first, 5, n), c.title);
        // The title's attribute is the window's with its nibbles exchanged, 17h to 71h. The cells
        // on either side keep the edge character and the plain attribute.
        for (int i = 0; i < n; ++i) EXPECT_EQ(s.attr(c.first + i, 5), 0x71);
        EXPECT_EQ(s.ch(c.first - 1, 5), upper);
        EXPECT_EQ(s.attr(c.first - 1, 5), 0x17);
        EXPECT_EQ(s.ch(c.first + n, 5), upper);
    }
}

TEST(DrawWindow, TitleKeepsItsSlash) {
    Screen s;
    // The division sign is switched on, so the title must be drawn without the replacement that
    // write_text makes for a slash.
    s.state.screen.show_divide_sign = true;
    draw_window(s.cx, 10, 5, 70, 15, 0x17, " A/B ");
    EXPECT_EQ(s.text(38, 5, 5), " A/B ");  // 40 - 2
}

TEST(DrawWindow, ShadowCutsOnlyIntoTheCurtainBelowAndRight) {
    Screen s;
    s.state.screen.curtain_attribute = 0x1F;
    draw_curtain(s.cx);
    // This has to come after the curtain, which would overwrite it, and before the window, whose
    // shadow must find it there. It replaces the shade character but keeps the curtain's
    // attribute.
    s.fill(72, 10, 'x', 1);  // an application character inside the shadow area
    s.state.screen.shadow_enabled = true;
    draw_window(s.cx, 10, 5, 70, 15, 0x17, "");

    // The shadow is two columns wide to the right and one row high below. It is set off from the
    // window by one row and two columns, so it covers rows 6..16 beside it and columns 12..72
    // under it.
    for (int y = 6; y <= 16; ++y) {
        for (int x : {71, 72}) {
            if (x == 72 && y == 10) continue;
            EXPECT_EQ(s.ch(x, y), ' ') << x << "," << y;
            EXPECT_EQ(s.attr(x, y), 0x07) << x << "," << y;
        }
    }
    for (int x = 12; x <= 72; ++x) {
        EXPECT_EQ(s.ch(x, 16), ' ') << x;
        EXPECT_EQ(s.attr(x, 16), 0x07) << x;
    }
    // The shadow goes by the character in the cell: one that is not the shade keeps both its
    // character and its attribute.
    EXPECT_EQ(s.ch(72, 10), 'x');
    EXPECT_EQ(s.attr(72, 10), 0x1F);
    // The first row beside the window and the first two columns below it keep the curtain.
    for (auto [x, y] : {std::pair{71, 5}, {72, 5}, {10, 16}, {11, 16}, {73, 10}, {40, 17}}) {
        EXPECT_EQ(s.ch(x, y), curtain) << x << "," << y;
        EXPECT_EQ(s.attr(x, y), 0x1F) << x << "," << y;
    }
}

TEST(DrawWindow, NoShadowWhenDisabled) {
    Screen s;
    s.state.screen.curtain_attribute = 0x1F;
    draw_curtain(s.cx);
    // shadow_enabled is left at its default here. The cells checked below are ones the previous
    // test finds shadowed.
    draw_window(s.cx, 10, 5, 70, 15, 0x17, "");
    EXPECT_EQ(s.ch(71, 6), curtain);
    EXPECT_EQ(s.ch(40, 16), curtain);
    EXPECT_EQ(s.attr(40, 16), 0x1F);
}

// A pattern in every cell, different for each column and row.
void fill_pattern(Screen& s, std::uint8_t base) {
    // The real column count is used, so on a 132-column screen the pattern also reaches the
    // columns past 79. Characters repeat along diagonals, as (1,0) and (0,1) both hold base + 1,
    // but the attribute holds the row and tells such cells apart.
    int columns = s.pc.column_count();
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < columns; ++column) {
            auto offset = static_cast<std::uint16_t>(2 * (row * columns + column));
            s.pc.write_byte(0xB800, offset, static_cast<std::uint8_t>(base + column + row));
            s.pc.write_byte(0xB800, static_cast<std::uint16_t>(offset + 1), static_cast<std::uint8_t>(row));
        }
    }
}

TEST(SavedScreen, SavesTheFirst80ColumnsRowAfterRow) {
    for (int columns : {80, 132}) {
        SCOPED_TRACE(columns);
        Screen s(columns);
        fill_pattern(s, 0);
        save_screen(s.cx);
        // The saved copy is packed at 80 columns whatever the screen's width: cell (column,row)
        // lies at 2 * (row * 80 + column). The last one, (79,24), is therefore at 3998 with its
        // attribute at 3999, on 132 columns too.
        const auto& saved = s.state.screen.saved_screen;
        EXPECT_EQ(saved[0], 0);          // (0,0)
        EXPECT_EQ(saved[2 * 79], 79);    // (79,0)
        EXPECT_EQ(saved[160], 1);        // (0,1): the next row follows at once
        EXPECT_EQ(saved[161], 1);        // its attribute
        EXPECT_EQ(saved[3998], static_cast<std::uint8_t>(79 + 24));  // (79,24)
        EXPECT_EQ(saved[3999], 24);
    }
}

TEST(SavedScreen, RowsLie264BytesApartOn132Columns) {
    Screen s(132);
    write_text(s.cx, 0, 1, 0x17, "R");
    // Reads video memory by offset, not through the bench's cell helpers, so the row distance of 2
    // * 132 bytes is checked independently of them.
    EXPECT_EQ(s.pc.read_byte(0xB800, 264), 'R');
    EXPECT_EQ(s.pc.read_byte(0xB800, 265), 0x17);
}

TEST(SavedScreen, RestoreAndCurtainLeaveColumnsPast79Untouched) {
    Screen s(132);
    fill_pattern(s, 0);
    save_screen(s.cx);
    // The second pattern differs from the saved one by 100 in every character. A column past 79
    // that was wrongly restored would show the old value, 80 instead of 180 at (80,0).
    fill_pattern(s, 100);  // the screen changes everywhere
    s.state.screen.curtain_attribute = 0x1F;
    draw_curtain(s.cx);
    EXPECT_EQ(s.ch(79, 24), curtain);
    EXPECT_EQ(s.attr(79, 24), 0x1F);
    EXPECT_EQ(s.ch(80, 0), 100 + 80);
    EXPECT_EQ(s.ch(131, 24), static_cast<std::uint8_t>(100 + 131 + 24));

    restore_screen(s.cx);
    EXPECT_EQ(s.ch(0, 0), 0);
    EXPECT_EQ(s.ch(79, 24), 79 + 24);
    EXPECT_EQ(s.attr(79, 24), 24);
    EXPECT_EQ(s.ch(80, 0), 100 + 80);
    EXPECT_EQ(s.ch(131, 24), static_cast<std::uint8_t>(100 + 131 + 24));
}

TEST(WriteText, SlashBecomesTheDivisionSignOnlyOnCalculatorScreens) {
    Screen s;
    s.state.screen.show_divide_sign = true;
    write_text(s.cx, 0, 0, 0x17, "1/2");
    // The literal is split because a hex escape takes in every hex digit that follows, and the 2
    // would become part of it.
    EXPECT_EQ(s.text(0, 0, 3), "1\xF6" "2");
    s.state.screen.show_divide_sign = false;
    write_text(s.cx, 0, 1, 0x17, "1/2");
    EXPECT_EQ(s.text(0, 1, 3), "1/2");
}

TEST(WriteText, LongTextRunsOnToTheNextRow) {
    Screen s;
    write_text(s.cx, 78, 0, 0x17, "abc");
    EXPECT_EQ(s.text(78, 0, 2), "ab");
    // Text is not clipped at the right edge: the cell after (79,0) in memory is (0,1), and the
    // third character lands there.
    EXPECT_EQ(s.ch(0, 1), 'c');
}

TEST(ShowMessage, IndexZeroBlanksTheLineAndATextBlinksInTheMessageForm) {
    Screen s;
    s.state.screen.window_attribute = 0x17;
    // Filling the whole row with x makes the message field's limits visible. It covers columns
    // 13..39, and its neighbours at 12 and 40 must keep their x.
    s.fill(0, 7, 'x', 80);  // window top 5 + message row 2
    show_message(s.cx, ErrorCode::None);
    EXPECT_EQ(s.text(13, 7, 27), std::string(27, ' '));
    for (int x = 13; x <= 39; ++x) EXPECT_EQ(s.attr(x, 7), 0x17) << x;
    EXPECT_EQ(s.ch(12, 7), 'x');
    EXPECT_EQ(s.ch(40, 7), 'x');

    show_message(s.cx, ErrorCode::SyntaxError);
    EXPECT_EQ(s.text(13, 7, 12), "SYNTAX ERROR");
    EXPECT_EQ(s.attr(13, 7), 0xF1);  // blinking, blue on grey
    // The twelve letters end at column 24. From there on the field is blank in the window's own
    // colour, so a shorter message leaves no rest of a longer one.
    EXPECT_EQ(s.ch(25, 7), ' ');
    EXPECT_EQ(s.attr(25, 7), 0x17);
    // The message colour is derived from the window's, F1h from 17h, and must not stay behind as
    // the window attribute.
    EXPECT_EQ(s.state.screen.window_attribute, 0x17);
}

}  // namespace
