// The help as it lands in text memory: menu, pages, samples, shadows and slashes,
// drawn straight on a machine with a grey-on-blue window over a white-on-blue curtain.
#include <gtest/gtest.h>

#include <string>

#include "help/help.hpp"
#include "startup/testing/state_bench.hpp"

namespace {

constexpr std::uint8_t curtain = 0xB0;
constexpr std::uint8_t full_block = 0xDB;
constexpr std::uint8_t upper_half = 0xDF;
constexpr std::uint8_t lower_half = 0xDC;

// A calculator's screen state: window 17h, curtain 1Fh, shadow on, '/' as the division sign.
struct HelpScreen : ::testing::Test, testing_support::StateBench {
    HelpScreen() {
        state.screen.window_attribute = 0x17;
        state.screen.curtain_attribute = 0x1F;
        state.screen.shadow_enabled = true;
        state.screen.show_divide_sign = true;
    }
    void open_at(int item) {
        state.help.help_item = static_cast<std::uint8_t>(item);
        open_help(cx);
    }
    // The text as the screen holds it from (column, row).
    std::string text_from(int column, int row, const char* expected) const {
        return text(column, row, static_cast<int>(std::string(expected).size()));
    }
    std::uint8_t character_at(int column, int row) const { return pc.cell_character(column, row); }
    std::uint8_t attribute_at(int column, int row) const { return pc.cell_attribute(column, row); }
    // True when every cell of the text has this attribute.
    bool all_in(int column, int row, int length, std::uint8_t attribute) const {
        for (int i = 0; i < length; ++i) {
            if (attribute_at(column + i, row) != attribute) return false;
        }
        return true;
    }
    void expect_shadow(int column, int row) const {
        SCOPED_TRACE(testing::Message() << "shadow at " << column << "," << row);
        EXPECT_EQ(character_at(column, row), ' ');
        EXPECT_EQ(attribute_at(column, row), 0x07);
    }
    void expect_curtain(int column, int row) const {
        SCOPED_TRACE(testing::Message() << "curtain at " << column << "," << row);
        EXPECT_EQ(character_at(column, row), curtain);
        EXPECT_EQ(attribute_at(column, row), 0x1F);
    }
};

TEST_F(HelpScreen, FirstOpeningHighlightsFeaturesAndShowsTheirPage) {
    open_help(cx);
    EXPECT_TRUE(state.help.help_shown);
    // The menu window (0,0,25,10): " HELP MENU " centred from column 12 - 5.
    EXPECT_EQ(text(7, 0, 11), " HELP MENU ");
    EXPECT_TRUE(all_in(7, 0, 11, 0x71));
    EXPECT_EQ(text(1, 2, 24), " FEATURES OF TALLYPOP   ");
    EXPECT_TRUE(all_in(1, 2, 24, 0x71));
    EXPECT_EQ(text(1, 3, 24), " COMMON FUNCTIONS       ");
    EXPECT_TRUE(all_in(1, 3, 24, 0x17));
    EXPECT_EQ(text(1, 9, 24), " EXIT HELP / PROBLEMS?  ");
    EXPECT_EQ(character_at(25, 2), full_block);
    EXPECT_EQ(attribute_at(25, 2), 0x17);
    EXPECT_EQ(character_at(1, 10), lower_half);

    // The features page with its diamonds, and the version box below the menu.
    EXPECT_EQ(text(38, 0, 28), " PROGRAM FEATURES AVAILABLE ");
    EXPECT_EQ(text(33, 1, 40), "\x04 Automatic conversions between decimal,");
    EXPECT_EQ(text(33, 2, 24), "  hex, octal and binary.");
    EXPECT_EQ(text(33, 20, 42), "  at full speed.(except for screen writes)");
    EXPECT_EQ(text(33, 21, 31), "\x04 Define colors. Print results.");
    EXPECT_TRUE(all_in(33, 21, 31, 0x17));
    EXPECT_EQ(text(1, 17, 20), "\xDB    TALLYPOP v9.50 ");
    EXPECT_EQ(text(1, 16, 3), "\xDB\xDF\xDF");
    EXPECT_EQ(character_at(25, 19), full_block);
}

TEST_F(HelpScreen, HighlightIsTheWindowColourInverted) {
    struct Case { std::uint8_t window; std::uint8_t highlight; };
    constexpr Case cases[] = {
        {0x17, 0x71},  // blue on white
        {0x4E, 0x64},  // yellow on red: the nibbles exchanged, the blink bit cleared
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.window));
        state.help.help_shown = false;
        state.screen.window_attribute = c.window;
        open_at(3);
        EXPECT_EQ(text(1, 5, 24), " FLOAT FUNCTIONS PAGE 1 ");
        EXPECT_TRUE(all_in(1, 5, 24, c.highlight));
        EXPECT_TRUE(all_in(1, 4, 24, c.window));
        EXPECT_TRUE(all_in(1, 6, 24, c.window));
        EXPECT_TRUE(all_in(1, 2, 24, c.window));
    }
}

// Each page's window, title and first and last lines, where a wrong row or column shows.
TEST_F(HelpScreen, EachPageHasItsWindowAndTexts) {
    struct Case {
        int item;
        int left, top, right, bottom;
        int title_column;
        const char* title;
        int column;
        int first_row;
        const char* first;
        int last_row;
        const char* last;
    };
    const Case cases[] = {
        {0, 30, 0, 75, 22, 38, " PROGRAM FEATURES AVAILABLE ", 33,
         1, "\x04 Automatic conversions between decimal,", 19, "\x04 Allows background applications to run"},
        {1, 30, 4, 75, 17, 43, " COMMON FUNCTIONS ", 34,
         5, "ALT-1       move screen up one line", 16, "ESC         exit program"},
        {2, 30, 3, 75, 20, 40, " PROGRAMMERS' FUNCTIONS ", 34,
         5, "ALT-N           not", 19, "ALT-F           switch to FLOAT MODE"},
        {3, 30, 1, 75, 22, 35, " FLOATING POINT FUNCTIONS (page 1)", 34,
         2, "sqr(n)          square root", 21, "acosh(n)        inverse-hyp-cosine"},
        {4, 30, 0, 75, 22, 35, " FLOATING POINT FUNCTIONS (page 2)", 34,
         1, "neg(n)          enter a negative value", 21, "ALT-F           switch PROGRAMMERS' MODE"},
        {5, 30, 2, 75, 21, 46, " COLOR TABLE ", 32,
         4, " VALUE     FOREGROUND       BACKGROUND", 20, "  15"},
        {6, 29, 0, 75, 21, 41, " COMMAND LINE OPTIONS ", 31,
         2, "usage : ", 20, "      (Make sure this is at END of list)"},
        {7, 30, 3, 76, 11, 48, " EXIT HELP ", 32,
         5, " \x04 To exit the help menu and return back to", 9, "   the application press the ESC key. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item);
        state.help.help_shown = false;
        open_at(c.item);
        EXPECT_EQ(text_from(c.title_column, c.top, c.title), c.title);
        EXPECT_TRUE(all_in(c.title_column, c.top, static_cast<int>(std::string(c.title).size()), 0x71));
        EXPECT_EQ(character_at(c.left, c.top), full_block);
        EXPECT_EQ(character_at(c.left + 1, c.top), upper_half);
        EXPECT_EQ(character_at(c.left + 1, c.bottom), lower_half);
        EXPECT_EQ(character_at(c.right, c.bottom), full_block);
        EXPECT_EQ(attribute_at(c.right, c.bottom), 0x17);
        EXPECT_EQ(text_from(c.column, c.first_row, c.first), c.first);
        EXPECT_EQ(text_from(c.column, c.last_row, c.last), c.last);
        EXPECT_TRUE(all_in(c.column, c.last_row, static_cast<int>(std::string(c.last).size()), 0x17));
        EXPECT_EQ(character_at(c.column - 1, c.first_row), ' ');  // nothing starts early
        // The shadow two columns right of the window and one row below it.
        expect_shadow(c.right + 1, c.top + 1);
        expect_shadow(c.right + 2, c.bottom + 1);
        expect_shadow(c.left + 2, c.bottom + 1);
        expect_curtain(c.right + 1, c.top);
        expect_curtain(c.left + 1, c.bottom + 1);
        if (c.right + 3 < 80) expect_curtain(c.right + 3, c.top + 1);
    }
}

TEST_F(HelpScreen, LeavingPageRowsAndItsWiderWindow) {
    open_at(7);
    EXPECT_EQ(text(32, 6, 30), "   the calculator enter ALT-Q.");
    EXPECT_EQ(text(32, 7, 44), std::string(44, ' '));
    EXPECT_EQ(text(32, 8, 4), " \x04 T");
    EXPECT_EQ(character_at(76, 5), full_block);
    EXPECT_EQ(character_at(75, 5), ' ');
}

TEST_F(HelpScreen, MenuAndVersionBoxCutTheirShadowsIntoTheCurtain) {
    open_help(cx);
    // Menu (0,0,25,10): columns 26..27 from row 1, row 11 from column 2.
    expect_shadow(26, 1);
    expect_shadow(27, 10);
    expect_shadow(2, 11);
    expect_shadow(27, 11);
    expect_curtain(26, 0);
    expect_curtain(1, 11);
    expect_curtain(28, 5);
    expect_curtain(2, 12);
    // Version box (1,16,25,19): columns 26..27 from row 17, row 20 from column 3.
    expect_shadow(26, 17);
    expect_shadow(3, 20);
    expect_curtain(2, 20);
    expect_curtain(26, 16);
    // Far from every window the curtain is whole.
    expect_curtain(0, 24);
    expect_curtain(79, 24);
    expect_curtain(29, 0);
}

TEST_F(HelpScreen, ColourSamplesShowEachValueAndKeepBlackReadable) {
    open_at(5);
    struct Case { int v; std::uint8_t foreground; std::uint8_t background; };
    constexpr Case cases[] = {
        {0, 0x70, 0x07},   // black on grey, grey on black
        {1, 0x01, 0x10},
        {7, 0x07, 0x70},
        {8, 0x78, 0x87},   // dark grey on grey; grey on dark grey, blink bit set
        {9, 0x09, 0x90},
        {15, 0x0F, 0xF0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.v);
        int row = 5 + c.v;
        EXPECT_EQ(text(43, row, 11), "ABCDEFGHIJK");
        EXPECT_TRUE(all_in(43, row, 11, c.foreground));
        EXPECT_EQ(text(60, row, 11), "ABCDEFGHIJK");
        EXPECT_TRUE(all_in(60, row, 11, c.background));
        EXPECT_EQ(attribute_at(42, row), 0x17);
        EXPECT_EQ(attribute_at(54, row), 0x17);
        EXPECT_EQ(attribute_at(71, row), 0x17);
    }
    EXPECT_EQ(text(32, 5, 4), "   0");
    EXPECT_EQ(text(32, 14, 4), "   9");
    EXPECT_EQ(text(32, 15, 4), "  10");
}

// Whether the page comes from opening or from turning to it, the slashes stay slashes
// and the division sign is back on for the calculator afterwards.
TEST_F(HelpScreen, OptionsPageShowsSlashes) {
    struct Case { const char* how; int start; int turn; };
    constexpr Case cases[] = {{"opened on it", 6, 0}, {"turned forward", 5, 2}, {"turned back", 7, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        state.help.help_shown = false;
        open_at(c.start);
        if (c.turn != 0) turn_help_page(cx, c.turn);
        EXPECT_EQ(state.help.help_item, 6);
        EXPECT_EQ(text(31, 6, 26), "/?  : Display this screen.");
        EXPECT_EQ(text(31, 3, 34), "TALLYPOP /? /I /Hn /Fn /Bn /Cn /Ln");
        EXPECT_EQ(text_from(31, 18, "/Wn : Define printer. LPT [1..4]"), "/Wn : Define printer. LPT [1..4]");
        EXPECT_EQ(text(1, 9, 24), " EXIT HELP / PROBLEMS?  ");
        EXPECT_TRUE(state.screen.show_divide_sign);
    }
}

TEST_F(HelpScreen, TurningMovesTheHighlightAndRedrawsThePage) {
    open_help(cx);
    turn_help_page(cx, 2);
    EXPECT_EQ(state.help.help_item, 1);
    EXPECT_TRUE(all_in(1, 3, 24, 0x71));
    EXPECT_TRUE(all_in(1, 2, 24, 0x17));
    EXPECT_EQ(text(43, 4, 18), " COMMON FUNCTIONS ");
    // The features page is gone under the curtain, its version box too.
    expect_curtain(33, 1);
    expect_curtain(6, 17);
    turn_help_page(cx, 1);
    EXPECT_EQ(state.help.help_item, 0);
    EXPECT_TRUE(all_in(1, 2, 24, 0x71));
    EXPECT_EQ(text(6, 17, 8), "TALLYPOP");
}

TEST_F(HelpScreen, TurningPastEitherEndChangesNothing) {
    struct Case { int item; int direction; };
    constexpr Case cases[] = {{0, 1}, {7, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " direction " << c.direction);
        state.help.help_shown = false;
        open_at(c.item);
        pc.write_byte(0xB800, 2 * (24 * 80 + 0), 'Z');  // a mark a redraw would cover
        turn_help_page(cx, c.direction);
        EXPECT_EQ(state.help.help_item, c.item);
        EXPECT_EQ(character_at(0, 24), 'Z');
    }
}

TEST_F(HelpScreen, OpeningAgainWhileShownDoesNothing) {
    open_at(2);
    state.help.help_item = 4;
    pc.write_byte(0xB800, 2 * (24 * 80 + 0), 'Z');
    open_help(cx);
    EXPECT_EQ(character_at(0, 24), 'Z');
    EXPECT_EQ(text(40, 3, 24), " PROGRAMMERS' FUNCTIONS ");
}

// A pop-up draws its calculator without curtain or shadow; the help still covers the
// whole screen with the curtain and casts its shadows on it.
TEST_F(HelpScreen, InAPopUpTheCurtainCoversTheApplicationToo) {
    state.settings.resident = true;
    state.residency.popup_active = true;
    state.screen.shadow_enabled = false;
    for (int column = 0; column < 80; ++column) pc.write_byte(0xB800, 2 * (24 * 80 + column), 'x');
    pc.write_byte(0xB800, 2 * (12 * 80 + 10), 'x');
    open_help(cx);
    EXPECT_TRUE(state.screen.shadow_enabled);
    expect_curtain(0, 24);
    expect_curtain(79, 24);
    expect_curtain(10, 12);
    expect_shadow(26, 5);
    expect_shadow(77, 23);
}

}  // namespace
