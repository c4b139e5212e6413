// The memory window under the parked calculator: ten memories beside the ten
// stored formulas, whose answers are computed again at every drawing.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "floatcalc/float_run.hpp"

using float_testing::FloatRun;

namespace {

// Screen columns 1..78 of a memory window row, with texts at the given columns.
std::string row_text(std::initializer_list<std::pair<int, const char*>> texts) {
    std::string row(78, ' ');
    for (const auto& [column, text] : texts) row.replace(column - 1, std::string(text).size(), text);
    return row;
}

// Memory i from column 5, formula from 22, its answer from 62; the digit at column 2.
std::string listing_row(int i, const char* memory, const char* formula, const char* answer) {
    const char digit[] = {static_cast<char>('0' + i), '\0'};
    return row_text({{2, digit}, {5, memory}, {22, formula}, {62, answer}});
}

std::string window_row(const FloatRun& run, int i) { return run.text_at(1, 14 + i, 78); }

}  // namespace

TEST(FloatMemoryWindow, ListsMemoriesBesideTheStoredFormulas) {
    FloatRun run;
    run.type("2*3+sav(1)\rsin(30)\r<alt-m>");
    // The calculator is parked at the top, the memory window below it.
    EXPECT_EQ(run.text_at(31, 0, 18), " FLOAT CALCULATOR ");
    EXPECT_EQ(run.text_at(31, 11, 16), " MEMORY DISPLAY ");
    EXPECT_EQ(run.character_at(0, 11), 0xDB);
    EXPECT_EQ(run.character_at(79, 24), 0xDB);
    EXPECT_EQ(run.text_at(1, 12, 73),
              "LOC   MEMORY VALUE     PREVIOUS FORMULAS (OLDEST \xAF NEWEST)        ANSWER ");
    EXPECT_EQ(run.text_at(1, 13, 78),
              std::string(3, '\xC4') + ' ' + std::string(16, '\xC4') + ' ' + std::string(39, '\xC4') +
                  ' ' + std::string(16, '\xC4') + ' ');
    EXPECT_EQ(window_row(run, 0), listing_row(0, "0.", "2*3+sav(1)", "6."));
    EXPECT_EQ(window_row(run, 1), listing_row(1, "6.", "sin(30)", "0.5"));
    for (int i = 2; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(window_row(run, i), listing_row(i, "0.", "", "0."));
    }
    EXPECT_EQ(run.attribute_at(22, 14), 0x17);

    run.type("<alt-a>");
    EXPECT_EQ(window_row(run, 1), listing_row(1, "6.", "sin(30)", "-0.9880316241"));
    EXPECT_EQ(run.window_text(7, 19, 13), "-0.9880316241");
}

TEST(FloatMemoryWindow, ShowsTenEmptyRowsForAnEmptyHistory) {
    FloatRun run;
    run.type("<alt-m>");
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(window_row(run, i), listing_row(i, "0.", "", "0."));
    }
}

TEST(FloatMemoryWindow, EnterRedrawsItWithoutTheListingsMessages) {
    FloatRun run;
    run.type("sqr(rec(2))\r1/8\r<alt-m>neg(4)+sav(2)\r");
    // sqr of the new memory 2 is an error now; its message is not shown.
    EXPECT_EQ(run.message_line(), "");
    EXPECT_EQ(window_row(run, 0), listing_row(0, "0.", "sqr(rec(2))", "0."));
    EXPECT_EQ(window_row(run, 1), listing_row(1, "0.", "1\xF6" "8", "0.125"));
    EXPECT_EQ(window_row(run, 2), listing_row(2, "-4.", "neg(4)+sav(2)", "-4."));
    EXPECT_EQ(run.window_text(7, 19, 2), "-4");
}

TEST(FloatMemoryWindow, ClosingPutsTheWindowBack) {
    FloatRun run;
    run.type("<alt-2>2+3\r<alt-m><alt-m>");
    EXPECT_EQ(run.text_at(31, 6, 18), " FLOAT CALCULATOR ");
    EXPECT_EQ(run.character_at(0, 20), 0xB0);  // the curtain where the memory window was
    EXPECT_EQ(run.text_at(29, 13, 2), "5 ");
}

TEST(FloatMemoryWindow, EveryDrawingEvaluatesTheFormulasAgain) {
    FloatRun run;
    // Each evaluation stores memory 1 plus one into memory 1.
    run.type("rec(1)+1+sav(1)\r");
    EXPECT_EQ(run.answer(), "1");
    // Opening draws the window (memory 1 shown before it becomes 2), then the
    // calculator evaluates its previous formula (memory 1 becomes 3).
    run.type("<alt-m>");
    EXPECT_EQ(window_row(run, 0), listing_row(0, "0.", "rec(1)+1+sav(1)", "2."));
    EXPECT_EQ(window_row(run, 1), listing_row(1, "1.", "", "0."));
    EXPECT_EQ(run.window_text(7, 19, 2), "3 ");
    run.type("\r");  // an empty ENTER draws the window once more
    EXPECT_EQ(window_row(run, 0), listing_row(0, "0.", "rec(1)+1+sav(1)", "4."));
    EXPECT_EQ(window_row(run, 1), listing_row(1, "3.", "", "0."));
}
