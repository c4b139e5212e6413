// What a fresh start shows: each calculator empty with nothing pending, and the
// initial values at work in the first keys a user types.
#include <gtest/gtest.h>

#include "floatcalc/float_run.hpp"
#include "programmer/programmer_view.hpp"
#include "startup/machine_bench.hpp"
#include "startup/testing/foreground_run.hpp"

namespace {

using programmer_view::value_line;
using testing_support::ForegroundRun;

constexpr char cursor = '\xDC';

bool row_holds(const ForegroundRun& run, int row, const std::string& text) {
    return run.row(row).find(text) != std::string::npos;
}

TEST(FreshStart, ProgrammersCalculatorShowsZeroAndNothingPending) {
    ForegroundRun run;
    ASSERT_FALSE(run.ended());
    EXPECT_EQ(run.text_at(28, 5, 25), " PROGRAMMERS' CALCULATOR ");  // the window at rows 5..15
    EXPECT_EQ(programmer_view::entry_field(run), std::string(1, cursor));
    for (EntryMode mode : {EntryMode::Decimal, EntryMode::Octal, EntryMode::Hex, EntryMode::Binary}) {
        EXPECT_EQ(value_line(run, mode), "0") << static_cast<int>(mode);
    }
    EXPECT_EQ(programmer_view::highlighted(run), "");  // no operator, no store or recall waiting
    EXPECT_EQ(run.message_line(), "");
}

TEST(FreshStart, FloatCalculatorShowsDegreesAndEmptyFields) {
    float_testing::FloatRun run;
    ASSERT_FALSE(run.ended());
    EXPECT_TRUE(row_holds(run, 6, "Angle : Degrees"));
    EXPECT_EQ(run.entry(), std::string(1, cursor));
    EXPECT_EQ(run.previous(), "");
    EXPECT_EQ(run.answer(), "");
    EXPECT_EQ(run.message_line(), "");
}

// A few keys from a fresh start, and the text a row then holds.
struct Case {
    bool float_calculator;
    const char* keys;
    int row;
    const char* text;
    const char* shows;  // which initial value
};
constexpr Case first_key_cases[] = {
    {false, "12\r", 11, "Hex    [x] : c ", "a decimal entry, no negation or complement"},
    {false, "0-1\r", 9, "Decimal    : -1 ", "the decimal line signed"},
    {false, "<alt-l>5", 8, "Entry Line : \xDC ", "the programmers' memories empty"},
    {false, "<alt-m>", 23, "  9  0  ", "the memory display lists ten memories at 0"},
    {true, "sin(30)\r", 12, "Answer        : 0.5 ", "degrees, the angle factor 57.29577951"},
    {true, "1/4", 8, "Enter Formula : 1\xF6" "4\xDC ", "'/' shown as the division sign"},
    {true, "<alt-d>", 8, "Enter Formula : \xDC ", "the formula history empty"},
    {true, "<alt-m>", 23, " 9  0. ", "the float memories at 0"},
};

TEST(FreshStart, InitialValuesShowInTheFirstKeys) {
    for (const Case& c : first_key_cases) {
        SCOPED_TRACE(testing::Message() << c.keys << ": " << c.shows);
        ForegroundRun run = c.float_calculator ? ForegroundRun({"/X"}) : ForegroundRun();
        run.type(c.keys);
        EXPECT_TRUE(row_holds(run, c.row, c.text)) << "row " << c.row << ": [" << run.row(c.row) << "]";
    }
}

// A resident install draws nothing, so its first pop-up shows the initial values
// unaided: no pop-up open, no video call in progress, an empty decimal entry with
// no operator, negation or store waiting.
TEST(FreshStart, ResidentCopyOpensAtTheFirstHotKeyWithNothingPending) {
    startup_testing::MachineBench b;
    b.pc.set_residency_available(true);
    b.fill_application_screen();
    ASSERT_EQ(b.start({"/R", "/Q"}), 0);
    ASSERT_TRUE(b.shows_application_screen());
    testing_support::script_keys(b.script, "<alt-1>");
    b.pc.run_until([] { return false; });  // every scripted key
    EXPECT_TRUE(b.state.residency.popup_active);
    EXPECT_EQ(b.text(28, 5, 25), " PROGRAMMERS' CALCULATOR ");
    for (int column = 30; column < 68; ++column) {
        EXPECT_EQ(b.attr(column, 6), b.attr(29, 6)) << "operator line lit at column " << column;
    }
    testing_support::script_keys(b.script, "12\r");
    b.pc.run_until([] { return false; });
    EXPECT_EQ(b.text(13, 9, 16), "Decimal    : 12 ");
    EXPECT_EQ(b.text(13, 11, 15), "Hex    [x] : c ");
}

}  // namespace
