// ALT-G: the memory listing sent to the printer byte for byte through the BIOS
// printer service, and the printer's status conditions reported.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "floatcalc/float_run.hpp"
#include "pc/printer_port.hpp"

using float_testing::FloatRun;
namespace status = pc::printer_status;

namespace {

constexpr const char* formulas = "2*3+sav(1)\r1/4\rsin(30)\r";

// The printout of those formulas: 0Ah 0Dh 0Ah, the header, the rule and ten rows,
// each line ended by 0Dh 0Ah.
std::string expected_listing() {
    std::ifstream file(TALLYPOP_TEST_DATA "/float_listing.txt", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(FloatPrinting, ReadyPrinterReceivesTheWholeListing) {
    const std::string expected = expected_listing();
    ASSERT_EQ(expected.size(), 810u);
    // Bit 7 (not busy) is not tested: a busy but selected printer prints as well.
    for (std::uint8_t ready : {status::ready, status::selected}) {
        SCOPED_TRACE(static_cast<int>(ready));
        FloatRun run;
        run.printer(0).set_status(ready);
        run.type(formulas);
        run.type("<alt-g>");
        EXPECT_EQ(run.printer(0).output(), expected);
        EXPECT_EQ(run.message_line(), "");
        EXPECT_EQ(run.state().activation.message, ErrorCode::None);
        // The screen is as it was: the last answer stays.
        EXPECT_EQ(run.answer(), "0.5");
    }
}

TEST(FloatPrinting, StatusBeforeTheFirstCharacterPrintsNothing) {
    struct Case { std::uint8_t status; const char* message; };
    constexpr Case cases[] = {
        {status::ready | status::time_out, "PRINTER TIME-OUT ERROR"},
        {0x00, "PRINTER NOT SELECTED"},
        {status::io_error | status::out_of_paper, "PRINTER NOT SELECTED"},  // tested before both
        {status::ready | status::io_error, "PRINTER IO ERROR"},
        {status::ready | status::out_of_paper, "PRINTER OUT OF PAPER"},
        {status::ready | status::io_error | status::out_of_paper, "PRINTER IO ERROR"},
        {status::time_out | status::io_error | status::out_of_paper, "PRINTER TIME-OUT ERROR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        FloatRun run;
        run.type(formulas);
        run.printer(0).set_status(c.status);
        run.type("<alt-g>");
        EXPECT_EQ(run.printer(0).output(), "");
        EXPECT_EQ(run.message_line(), c.message);
        // The next ENTER clears it again.
        run.type("1\r");
        EXPECT_EQ(run.message_line(), "");
    }
}

TEST(FloatPrinting, StatusChangingInARowCutsItThere) {
    const std::string expected = expected_listing();
    // Twenty-five characters into memory row 1: " 1  6." and the start of the formula's gap.
    const std::size_t row_1 = expected.find("\r\n 1  ") + 2;
    ASSERT_NE(row_1, std::string::npos);
    const std::size_t cut = row_1 + 25;
    struct Case { std::uint8_t status; const char* message; };
    constexpr Case cases[] = {
        {status::ready | status::out_of_paper, "PRINTER OUT OF PAPER"},
        {status::not_busy, "PRINTER NOT SELECTED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        FloatRun run;
        run.type(formulas);
        run.printer(0).change_status_after(cut, c.status);
        run.type("<alt-g>");
        // No line end after the cut and no further rows.
        EXPECT_EQ(run.printer(0).output(), expected.substr(0, cut));
        EXPECT_EQ(run.message_line(), c.message);
    }
}

TEST(FloatPrinting, PrinterOptionChoosesThePort) {
    testing_support::ForegroundRun run({"/X", "/W3"});
    run.type(formulas);
    run.type("<alt-g>");
    EXPECT_EQ(run.printer(2).output(), expected_listing());
    for (int other : {0, 1, 3}) EXPECT_EQ(run.printer(other).output(), "") << other;
}

TEST(FloatPrinting, AFormulaThatFailsNowIsPrintedWithAnswerZero) {
    FloatRun run;
    // Memory 2 turns negative after sqr(rec(2)) was stored.
    run.type("sqr(rec(2))\rneg(4)+sav(2)\r<alt-g>");
    const std::string& output = run.printer(0).output();
    const std::string row_0 = " 0  0." + std::string(15, ' ') + "sqr(rec(2))" + std::string(29, ' ') + "0.\r\n";
    EXPECT_NE(output.find(row_0), std::string::npos);
    std::size_t line_ends = 0;
    for (std::size_t at = output.find("\r\n"); at != std::string::npos; at = output.find("\r\n", at + 2)) ++line_ends;
    EXPECT_EQ(line_ends, 13u);  // the empty line, header, rule and all ten rows
    EXPECT_EQ(run.message_line(), "");
}

// While the printer is busy the machine waits: the screen shows PRINTING..., ticks
// go on, and a key typed meanwhile is taken once the listing is out.
TEST(FloatPrinting, SlowPrinterIsWaitedForWithTheMessageShown) {
    const std::string expected = expected_listing();
    FloatRun run;
    run.type(formulas);
    run.printer(0).stall_after(100);
    testing_support::script_keys(run.script(), "<alt-g>7");
    std::string shown;
    bool in_step = false;
    run.script().ticks(20);
    run.script().action([&](pc::Machine&) {
        shown = run.message_line();
        in_step = run.state().activation.step_running;
        run.printer(0).resume();
    });
    run.ticks(1);
    EXPECT_TRUE(in_step);
    EXPECT_EQ(shown, "PRINTING...");
    EXPECT_EQ(run.printer(0).output(), expected);
    EXPECT_EQ(run.message_line(), "");
    EXPECT_EQ(run.entry(), std::string("7") + float_testing::cursor);
}

// A printer that stops taking bytes costs one time-out, about five seconds after
// the last byte it took, and the calculator takes keys again.
TEST(FloatPrinting, StalledPrinterEndsTheListingWithOneTimeOut) {
    const std::string expected = expected_listing();
    const std::size_t cut = expected.find("\r\n 1  ") + 10;
    FloatRun run;
    run.type(formulas);
    run.printer(0).stall_after(cut);
    testing_support::script_keys(run.script(), "<alt-g>");
    bool still_printing = true;
    run.script().ticks(91);
    run.script().action([&](pc::Machine&) { still_printing = run.state().activation.step_running; });
    run.ticks(500);
    EXPECT_FALSE(still_printing);
    EXPECT_EQ(run.printer(0).output(), expected.substr(0, cut));
    EXPECT_EQ(run.message_line(), "PRINTER TIME-OUT ERROR");
    run.type("1+2\r");
    EXPECT_EQ(run.answer(), "3");
    EXPECT_EQ(run.message_line(), "");
}
