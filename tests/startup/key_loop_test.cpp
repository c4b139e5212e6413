// The recovery from an arithmetic fault: the message of its kind, the float
// calculator's entry line and answer emptied, everything else as the fault found it.
#include "startup/key_loop.hpp"

#include <gtest/gtest.h>

#include "startup/testing/foreground_run.hpp"

namespace {

using testing_support::ForegroundRun;

TEST(FaultRecovery, EachKindOfFaultShowsItsMessageAndEmptiesTheFloatEntry) {
    struct Case { const char* message; Operation step; };
    const Case cases[] = {
        {"DIVIDE BY 0 ERROR", [](Context&) { return formula::Fault::DivideByZero; }},
        {"CALCULATION OVERFLOW", [](Context&) { return formula::Fault::Overflow; }},
        {"FATAL ERROR", [](Context&) { return formula::Fault::Invalid; }},
    };
    ForegroundRun run({"/X"});
    run.type("2+3\r");
    // One run for all: each fault is reported, the handling stays in place.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        run.type("7*");
        run.state().float_memories.float_memories[4] = 2.5;
        run.state().activation.current_key = '*';
        Context cx = run.context();
        guarded_redraw(cx, c.step);
        EXPECT_EQ(run.message_line(), c.message);
        EXPECT_TRUE(run.state().entry_line.empty());
        EXPECT_EQ(run.window_text(3, 19, 2), "\xDC ");          // the cursor on an empty line
        EXPECT_EQ(run.window_text(7, 19, 2), "  ");             // the Answer row blank
        EXPECT_EQ(run.state().float_calc.answer, 0.0);
        EXPECT_EQ(run.window_text(5, 19, 4), "2+3 ");           // the previous formula stays
        EXPECT_EQ(run.state().float_memories.float_memories[4], 2.5);
        EXPECT_EQ(run.state().activation.current_key, '*');
        EXPECT_FALSE(run.state().activation.step_running);
    }
    run.type("4*5\r");  // the next key works normally
    EXPECT_EQ(run.message_line(), "");
    EXPECT_EQ(run.window_text(7, 19, 3), "20 ");
}

}  // namespace
