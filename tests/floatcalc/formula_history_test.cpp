// The formula history: what ENTER stores, the oldest dropped at the eleventh,
// scrolling both ways with wrap-around, and ALT-TAB clearing it.
#include <gtest/gtest.h>

#include "floatcalc/float_run.hpp"

using float_testing::FloatRun;

namespace {

// Slot 0 holds the oldest formula. The slot is read whatever history_count says, so a test can
// also look at slots past the count.
std::string stored(const FloatRun& run, int slot) {
    return std::string(run.state().float_memories.formula_history[slot].view());
}

}  // namespace

TEST(FloatHistory, KeepsTheLastTenFormulas) {
    FloatRun run;
    // The eleventh ENTER finds ten formulas stored: "1" drops out and the rest move down a slot,
    // so "2" lands in slot 0 and "11" in slot 9.
    for (int i = 1; i <= 11; ++i) run.type((std::to_string(i) + "\r").c_str());
    EXPECT_EQ(run.state().float_memories.history_count, 10);
    EXPECT_EQ(stored(run, 0), "2");
    EXPECT_EQ(stored(run, 8), "10");
    EXPECT_EQ(stored(run, 9), "11");
}

TEST(FloatHistory, StoresGoodFormulasOnlyAndRepeatsToo) {
    FloatRun run;
    // The syntax error x and the overflowing product store nothing, while the repeated 2+3 takes a
    // second slot.
    run.type("2+3\rx\r1e+300*1e+300\r2+3\r");
    EXPECT_EQ(run.state().float_memories.history_count, 2);
    EXPECT_EQ(stored(run, 0), "2+3");
    EXPECT_EQ(stored(run, 1), "2+3");
}

TEST(FloatHistory, ScrollsBothWaysAndWrapsAround) {
    struct Case { const char* key; const char* entries[4]; };
    constexpr Case cases[] = {
        {"<alt-d>", {"3+3", "2+2", "1+1", "3+3"}},
        {"<alt-u>", {"1+1", "2+2", "3+3", "1+1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A new run per key, since scrolling starts from the position after the newest formula
        // that the last ENTER left.
        FloatRun run;
        run.type("1+1\r2+2\r3+3\r");
        for (const char* entry : c.entries) {
            run.type(c.key);
            EXPECT_EQ(run.entry(), std::string(entry) + float_testing::cursor);
        }
    }
}

TEST(FloatHistory, AScrolledFormulaCanBeEditedAndEntered) {
    FloatRun run;
    // The second ALT-U reaches 222222+2, whose last 2 becomes 5. ENTER appends the edited text as
    // slot 2.
    run.type("1+1\r222222+2\r<alt-u><alt-u><bs>5\r");
    EXPECT_EQ(run.answer(), "222227");
    EXPECT_EQ(stored(run, 2), "222222+5");
    // ENTER puts the position after the newest again.
    run.type("<alt-d>");
    EXPECT_EQ(run.entry(), "222222+5\xDC");
}

TEST(FloatHistory, ScrollingAnEmptyHistoryLeavesTheEntryLine) {
    FloatRun run;
    run.type("12<alt-d><alt-u><alt-d>");
    EXPECT_EQ(run.entry(), "12\xDC");
    EXPECT_EQ(run.state().float_memories.history_position, 0);
}

TEST(FloatHistory, AltTabClearsMemoriesAndHistoryButNotTheAnswer) {
    FloatRun run;
    // sav(1) puts 6 into memory 1 first, so the zero checked below shows a real clearing.
    run.type("2*3+sav(1)\r7\r<alt-tab>");
    const FloatMemories& m = run.state().float_memories;
    EXPECT_EQ(m.history_count, 0);
    EXPECT_EQ(m.float_memories[1], 0.0);
    EXPECT_EQ(stored(run, 0), "");
    EXPECT_EQ(run.previous(), "7");
    EXPECT_EQ(run.answer(), "7");
    run.type("<alt-d>");
    EXPECT_EQ(run.entry(), "\xDC");
}
