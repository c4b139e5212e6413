// The help as the user drives it from a calculator: ALT-H, the page keys, keys that
// do nothing while it is shown, ALT-Q back to the calculator and ESC out.
#include <gtest/gtest.h>

#include <string>

#include "startup/testing/foreground_run.hpp"

namespace {

using testing_support::ForegroundRun;

constexpr std::uint8_t window = 0x17;
constexpr std::uint8_t highlight = 0x71;

// Every cell of the first 80 columns, character then attribute.
std::string screen(const ForegroundRun& run) {
    std::string cells;
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            cells.push_back(static_cast<char>(run.character_at(column, row)));
            cells.push_back(static_cast<char>(run.attribute_at(column, row)));
        }
    }
    return cells;
}

// The menu rows (2..9) whose item is drawn highlighted; -1 when none or several are.
int highlighted_item(const ForegroundRun& run) {
    int found = -1;
    for (int item = 0; item < 8; ++item) {
        bool lit = true;
        for (int column = 1; column <= 24; ++column) lit = lit && run.attribute_at(column, 2 + item) == highlight;
        if (lit && found != -1) return -1;
        if (lit) found = item;
    }
    return found;
}

TEST(HelpKeys, FirstAltHShowsFeaturesAndUpStaysThere) {
    ForegroundRun run;
    run.type("<alt-h>");
    EXPECT_TRUE(run.state().help.help_shown);
    EXPECT_EQ(run.text_at(1, 2, 24), " FEATURES OF TALLYPOP   ");
    EXPECT_EQ(highlighted_item(run), 0);
    EXPECT_EQ(run.attribute_at(1, 3), window);
    EXPECT_EQ(run.text_at(38, 0, 28), " PROGRAM FEATURES AVAILABLE ");
    EXPECT_EQ(run.text_at(6, 17, 14), "TALLYPOP v9.50");
    run.type("<up>");
    EXPECT_EQ(run.state().help.help_item, 0);
    EXPECT_EQ(highlighted_item(run), 0);
}

TEST(HelpKeys, DownSevenTimesReachesExitAndStops) {
    ForegroundRun run;
    run.type("<alt-h><down><down><down><down><down><down><down>");
    EXPECT_EQ(run.text_at(1, 9, 24), " EXIT HELP / PROBLEMS?  ");
    EXPECT_EQ(highlighted_item(run), 7);
    EXPECT_EQ(run.text_at(48, 3, 11), " EXIT HELP ");
    run.type("<down>");
    EXPECT_EQ(run.state().help.help_item, 7);
    EXPECT_EQ(highlighted_item(run), 7);
    EXPECT_EQ(run.text_at(48, 3, 11), " EXIT HELP ");
}

// The Up and Down keys of the keypad and of the cursor block, plain or shifted, and
// ALT-1 and ALT-2; each case starts on item 1.
TEST(HelpKeys, PageKeysTurnOnePageEach) {
    struct Case { const char* keys; int item; };
    constexpr Case cases[] = {
        {"<down>", 2},       {"<shift-down>", 2}, {"2", 2}, {"@", 2}, {"<alt-2>", 2},
        {"<up>", 0},         {"<shift-up>", 0},   {"8", 0}, {"*", 0}, {"<alt-1>", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ForegroundRun run;
        run.type("<alt-h><down>");
        run.type(c.keys);
        EXPECT_EQ(run.state().help.help_item, c.item);
        EXPECT_EQ(highlighted_item(run), c.item);
        EXPECT_TRUE(run.state().help.help_shown);
    }
}

TEST(HelpKeys, OtherKeysChangeNothingWhileHelpIsShown) {
    ForegroundRun run;
    run.type("<alt-h><down>");
    std::string before = screen(run);
    run.type("a5x3<enter><tab><bs>+<alt-f><alt-m><alt-3><alt-4><alt-k><alt-tab><alt-h>");
    EXPECT_EQ(screen(run), before);
    EXPECT_EQ(run.state().help.help_item, 1);
    EXPECT_EQ(run.state().activation.active_calculator, ActiveCalculator::Programmers);
    EXPECT_TRUE(run.state().entry_line.empty());
    EXPECT_TRUE(run.state().help.help_shown);
}

// ALT-Q puts the calculator back as it was, curtain included, and the help opens again
// on the page last shown.
TEST(HelpKeys, AltQReturnsToTheCalculatorAndKeepsThePage) {
    struct Case { const char* calculator; std::initializer_list<const char*> args; const char* keys; };
    const Case cases[] = {
        {"programmers'", {}, "123+4"},
        {"float", {"/X"}, "2+3\r7/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calculator);
        ForegroundRun run(c.args);
        run.type(c.keys);
        std::string calculator = screen(run);
        run.type("<alt-h><down><down><alt-q>");
        EXPECT_FALSE(run.state().help.help_shown);
        EXPECT_EQ(screen(run), calculator);
        EXPECT_EQ(run.state().help.help_item, 2);
        run.type("<alt-h>");
        EXPECT_EQ(highlighted_item(run), 2);
        EXPECT_EQ(run.text_at(40, 3, 24), " PROGRAMMERS' FUNCTIONS ");
    }
}

// The float calculator shows '/' as the division sign; its help does not.
TEST(HelpKeys, OptionsPageFromTheFloatCalculatorShowsSlashes) {
    ForegroundRun run({"/X"});
    run.type("<alt-h><down><down><down><down><down><down>");
    EXPECT_EQ(highlighted_item(run), 6);
    EXPECT_EQ(run.text_at(31, 6, 26), "/?  : Display this screen.");
    EXPECT_EQ(run.text_at(31, 3, 34), "TALLYPOP /? /I /Hn /Fn /Bn /Cn /Ln");
}

TEST(HelpKeys, EscLeavesHelpAndCalculatorTogether) {
    ForegroundRun run;
    run.type("<alt-h><down><esc>");
    EXPECT_TRUE(run.ended());
    EXPECT_EQ(run.exit_code(), 0);
    EXPECT_EQ(run.state().help.help_item, 1);
}

}  // namespace
