// The keys that leave the calculator's own fields: ALT-F to the float calculator and
// back, help, pasting and moving the window.
#include <gtest/gtest.h>

#include "programmer/programmer.hpp"
#include "programmer_view.hpp"
#include "startup/active_calculator.hpp"

namespace {

using programmer_view::entry_field;
using programmer_view::entry_line;
using programmer_view::highlighted;
using programmer_view::value_line;
using testing_support::ForegroundRun;

constexpr const char* programmers_title = " PROGRAMMERS' CALCULATOR ";

// ALT-F comes with 12+5 half entered, so the switch has to work with an operator still pending.
// The 7 typed afterwards checks that the key loop now feeds the float calculator, and not merely
// that its window was drawn.
TEST(ProgrammerSwitching, AltFDrawsTheFloatCalculatorAndTheNextKeyGoesThere) {
    ForegroundRun run;
    run.type("12+5<alt-f>");
    EXPECT_EQ(run.state().activation.active_calculator, ActiveCalculator::Float);
    EXPECT_EQ(run.text_at(31, 5, 18), " FLOAT CALCULATOR ");
    run.type("7");
    EXPECT_EQ(run.text_at(29, 8, 1), "7");   // the float entry line
    EXPECT_FALSE(run.ended());
}

// Back from the float calculator the results start from 0; the memories and the
// entry mode stay.
TEST(ProgrammerSwitching, ReturnClearsResultsButKeepsMemoriesAndMode) {
    ForegroundRun run;
    // 12 goes into memory 3, then ALT-T changes decimal to octal, so the 12+5 left pending is
    // octal. The lone "o" after the return is the prefix of that mode with no digits behind it.
    run.type("12\r<alt-s>3<alt-t>12+5<alt-f><alt-f>");
    EXPECT_EQ(run.state().activation.active_calculator, ActiveCalculator::Programmers);
    EXPECT_EQ(run.text_at(28, 5, 25), programmers_title);
    EXPECT_EQ(entry_field(run), "o");
    EXPECT_EQ(value_line(run, EntryMode::Decimal), "0");
    EXPECT_EQ(highlighted(run), "");
    // Three ALT-T go from octal through hex and binary back to decimal, so the recalled memory 3
    // reads 12 as it was stored.
    run.type("<alt-t><alt-t><alt-t><alt-l>3");
    EXPECT_EQ(entry_line(run), "12");
}

TEST(ProgrammerSwitching, HelpLetsOnlyItsKeysThrough) {
    ForegroundRun run;
    run.type("12<alt-h>");
    EXPECT_TRUE(run.state().help.help_shown);
    // Every key here would alter the calculator if it got through: a digit, an operator, the
    // negation and TAB. The checks after ALT-Q find the entry still 12 and no mark lit.
    run.type("5+<alt-e><tab>");
    EXPECT_TRUE(run.state().help.help_shown);
    run.type("<alt-q>");
    EXPECT_FALSE(run.state().help.help_shown);
    EXPECT_EQ(run.text_at(28, 5, 25), programmers_title);
    EXPECT_EQ(entry_line(run), "12");
    EXPECT_EQ(value_line(run, EntryMode::Decimal), "12");
    EXPECT_EQ(highlighted(run), "");
}

TEST(ProgrammerSwitching, EscEndsTheRunWhileHelpIsShown) {
    ForegroundRun run;
    run.type("<alt-h>\x1b");
    EXPECT_TRUE(run.ended());
}

TEST(ProgrammerSwitching, PasteInAForegroundRunOnlyShowsTheMessage) {
    ForegroundRun run;
    run.type("12+3<alt-k>");
    EXPECT_EQ(run.message_line(), "ONLY IN TSR MODE");
    EXPECT_EQ(entry_line(run), "3");
    EXPECT_EQ(highlighted(run), "+");
    EXPECT_TRUE(run.pc().keyboard_buffer().empty());
}

// In a pop-up the line of the entry mode is typed as shown, commas included.
TEST(ProgrammerSwitching, PasteInAPopupTypesTheShownText) {
    struct Case {
        const char* keys;
        const char* typed;
    };
    // The text comes from the value line, not the entry line: 1234 negated gains its sign and
    // comma, and hex ff is typed without the mode's prefix letter.
    constexpr Case cases[] = {
        {"1234<alt-e>", "-1,234"},
        {"<alt-t><alt-t>ff", "ff"},
        {"<alt-t><alt-t><alt-t>101", "101"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ForegroundRun run;
        run.type(c.keys);
        ResidentState& s = run.state();
        // The keys above ran in a foreground run; these two flags turn it into a pop-up without
        // the hot key, so ALT-K is handed straight to programmer_key.
        s.settings.resident = true;
        s.residency.popup_active = true;
        Context cx = run.context();
        EXPECT_EQ(programmer_key(cx, key::with_alt('k'), switch_calculator), formula::Fault::None);
        std::string typed;
        while (!run.pc().keyboard_buffer().empty()) {
            pc::Keystroke k = run.pc().keyboard_buffer().pop();
            EXPECT_EQ(k.scan_code, 0x02);
            typed.push_back(static_cast<char>(k.character));
        }
        EXPECT_EQ(typed, c.typed);
        EXPECT_FALSE(s.residency.popup_active);
    }
}

TEST(ProgrammerSwitching, WindowMoveRedrawsWithTheEntry) {
    ForegroundRun run;
    // ALT-2 moves one row down and ALT-4 one column right, so the title goes from column 28, row 5
    // to column 29, row 6, and the other fields shift alike. ENTER then gives 12+3 = 15, so the
    // pending sum survives the move.
    run.type("12+3<alt-2><alt-4>");
    EXPECT_EQ(run.text_at(29, 6, 25), programmers_title);
    EXPECT_EQ(run.text_at(27, 9, 2), "3\xDC");
    EXPECT_EQ(run.text_at(27, 10, 1), "3");
    EXPECT_EQ(highlighted(run), "+");
    run.type("\r");
    EXPECT_EQ(value_line(run, EntryMode::Decimal), "15");
}

TEST(ProgrammerSwitching, AltTabEmptiesMemoriesAndRedraws) {
    ForegroundRun run;
    // 12 is stored first so that ALT-TAB has something to empty. The decimal line keeps its 12,
    // since the result is not a memory.
    run.type("12\r<alt-s>3<alt-m><alt-tab>");
    EXPECT_EQ(programmer_view::trimmed(run.text_at(6, 17, 16)), "0");
    EXPECT_EQ(value_line(run, EntryMode::Decimal), "12");
}

}  // namespace
