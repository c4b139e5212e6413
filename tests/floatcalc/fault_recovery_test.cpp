// Arithmetic faults during a key step: the message, an empty entry line and a
// blank Answer row, the last good formula kept, and the calculator going on.
#include <gtest/gtest.h>

#include "floatcalc/float_run.hpp"

using float_testing::FloatRun;

TEST(FloatFaultRecovery, OverflowKeepsTheLastGoodFormula) {
    FloatRun run;
    run.type("2+3\r1e+300*1e+300\r");
    EXPECT_EQ(run.message_line(), "CALCULATION OVERFLOW");
    EXPECT_EQ(run.answer(), "");
    EXPECT_EQ(run.previous(), "2+3");
    EXPECT_EQ(run.entry(), "\xDC");
    EXPECT_EQ(run.state().float_calc.answer, 0.0);
    EXPECT_EQ(run.state().float_memories.history_count, 1);

    run.type("4*5\r");
    EXPECT_EQ(run.message_line(), "");
    EXPECT_EQ(run.answer(), "20");
    EXPECT_EQ(run.previous(), "4*5");
}

TEST(FloatFaultRecovery, EveryFaultIsReported) {
    FloatRun run;
    run.type("1e+300*1e+300\r");
    EXPECT_EQ(run.message_line(), "CALCULATION OVERFLOW");
    run.type("atanh(1)\r");
    EXPECT_EQ(run.message_line(), "DIVIDE BY 0 ERROR");
    run.type("fact(2.5)\r");
    EXPECT_EQ(run.message_line(), "CALCULATION OVERFLOW");
    EXPECT_EQ(run.state().float_memories.history_count, 0);
}

TEST(FloatFaultRecovery, AFaultInARedrawLeavesTheCalculatorUp) {
    FloatRun run;
    // asin(1) is 1.57 radians but 100 grads: the same formula overflows there.
    run.type("<alt-a>1e+307*asin(1)\r");
    EXPECT_EQ(run.answer(), "1.570796327e+307");
    run.type("<alt-a>");
    EXPECT_EQ(run.text_at(57, 6, 9), " Gradient");
    EXPECT_EQ(run.message_line(), "CALCULATION OVERFLOW");
    EXPECT_EQ(run.answer(), "");
    EXPECT_EQ(run.previous(), "1e+307*asin(1)");
    run.type("2+2\r");
    EXPECT_EQ(run.answer(), "4");
    EXPECT_EQ(run.message_line(), "");
}

TEST(FloatFaultRecovery, AFaultInAColourFunctionsRedrawEndsTheFormula) {
    FloatRun run;
    // Stored in radians, the formula overflows in grads, where the memory window
    // that fore(14) redraws evaluates it again.
    run.type("<alt-a>1e+307*asin(1)\r<alt-m><alt-a>fore(14)+1\r");
    EXPECT_EQ(run.message_line(), "CALCULATION OVERFLOW");
    EXPECT_EQ(run.state().settings.foreground_colour, 14);
    EXPECT_EQ(run.entry(), "\xDC");
    EXPECT_EQ(run.answer(), "");
    EXPECT_EQ(run.state().float_memories.history_count, 1);  // the rest was not evaluated
}
