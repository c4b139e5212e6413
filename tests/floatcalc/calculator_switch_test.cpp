// Leaving the float calculator: ALT-F to the programmers' calculator and back,
// and the help window with its key filter.
#include <gtest/gtest.h>

#include "floatcalc/float_run.hpp"

using float_testing::FloatRun;

namespace {

constexpr const char* programmers_title = " PROGRAMMERS' CALCULATOR ";  // 25 cells from column 28

}  // namespace

TEST(FloatSwitch, AltFGoesToTheProgrammersAndBackWithResultsCleared) {
    FloatRun run;
    run.type("2+3\r12<alt-f>");
    EXPECT_EQ(run.state().activation.active_calculator, ActiveCalculator::Programmers);
    EXPECT_EQ(run.text_at(28, 5, 25), programmers_title);
    EXPECT_TRUE(run.state().entry_line.empty());
    EXPECT_FALSE(run.state().float_calc.float_screen_drawn);

    run.type("<alt-f>");
    EXPECT_EQ(run.state().activation.active_calculator, ActiveCalculator::Float);
    EXPECT_EQ(run.text_at(31, 5, 18), " FLOAT CALCULATOR ");
    EXPECT_EQ(run.entry(), "\xDC");
    EXPECT_EQ(run.previous(), "");
    EXPECT_EQ(run.answer(), "");
    EXPECT_EQ(run.state().float_memories.history_count, 1);  // the history stays
    run.type("7\r");  // the very next key is the float calculator's
    EXPECT_EQ(run.answer(), "7");
}

TEST(FloatSwitch, AltFWithTheMemoryWindowOpenLeavesTheWindowParked) {
    FloatRun run;
    run.type("<alt-m><alt-f>");
    EXPECT_EQ(run.text_at(28, 0, 25), programmers_title);
    EXPECT_EQ(run.character_at(0, 20), 0xB0);  // the memory window is gone under the curtain
}

TEST(FloatHelp, OnlyTheHelpKeysActWhileHelpIsShown) {
    FloatRun run;
    run.type("2+3\r<alt-h>");
    ASSERT_TRUE(run.state().help.help_shown);
    run.type("13+<tab><alt-a>\r");  // not the page keys 8, 2, * and @
    EXPECT_TRUE(run.state().entry_line.empty());
    EXPECT_EQ(run.state().float_calc.angle_mode, formula::AngleMode::Degrees);
    EXPECT_EQ(run.state().float_calc.previous_formula.view(), "2+3");

    struct Step { const char* keys; int item; };
    constexpr Step steps[] = {{"2", 1}, {"<alt-2>", 2}, {"8", 1}, {"<alt-1>", 0}, {"8", 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.keys);
        run.type(s.keys);
        EXPECT_EQ(run.state().help.help_item, s.item);
    }
    EXPECT_EQ(run.state().screen.window, WindowRect{});  // ALT-1, ALT-2 moved no window

    run.type("<alt-q>");
    EXPECT_FALSE(run.state().help.help_shown);
    EXPECT_EQ(run.text_at(31, 5, 18), " FLOAT CALCULATOR ");
    EXPECT_EQ(run.previous(), "2+3");
    EXPECT_EQ(run.answer(), "5");
}

TEST(FloatHelp, EscLeavesHelpAndTheRun) {
    FloatRun run;
    run.type("<alt-h>\x1b");
    EXPECT_TRUE(run.ended());
    EXPECT_EQ(run.exit_code(), 0);
}
