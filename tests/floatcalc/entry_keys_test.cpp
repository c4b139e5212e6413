// Typing a formula and the keys that act on the entry line and the Answer row:
// BACKSPACE, TAB, ENTER, ALT-A, ALT-S, ALT-P and ALT-K.
#include <gtest/gtest.h>

#include "floatcalc/float_run.hpp"

using float_testing::FloatRun;

namespace {

std::string with_cursor(std::string text) { return text + float_testing::cursor; }

}  // namespace

TEST(FloatEntry, TypingStopsAtThirtyNineCharacters) {
    FloatRun run;
    run.type("1234567890123456789012345678901234567890");
    EXPECT_EQ(run.state().entry_line.view(), "123456789012345678901234567890123456789");
    // The 39 characters fill the field up to its last cell, where the cursor stands.
    EXPECT_EQ(run.text_at(29, 8, 41), "123456789012345678901234567890123456789\xDC ");
}

TEST(FloatEntry, BackspaceRemovesTheLastCharacter) {
    struct Case { const char* keys; const char* entry; };
    constexpr Case cases[] = {
        {"12<bs>", "1"},
        {"1<bs>", ""},
        {"<bs>", ""},             // an empty line: only the field blanked and the cursor
        {"12<bs><bs><bs>3", "3"},
        {"1+2\r9<bs>", ""},      // the answer and the previous formula stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        FloatRun run;
        run.type(c.keys);
        EXPECT_EQ(run.entry(), with_cursor(c.entry));
    }
    FloatRun run;
    run.type("1+2\r9<bs>");
    EXPECT_EQ(run.previous(), "1+2");
    EXPECT_EQ(run.answer(), "3");
}

TEST(FloatEntry, TabClearsTheResultsButNotTheHistory) {
    FloatRun run;
    run.type("2+3\r5/0\r4<tab>");
    EXPECT_EQ(run.entry(), with_cursor(""));
    EXPECT_EQ(run.previous(), "");
    EXPECT_EQ(run.answer(), "");
    EXPECT_EQ(run.message_line(), "");
    EXPECT_EQ(run.state().float_calc.answer, 0.0);
    EXPECT_EQ(run.state().float_memories.history_count, 1);
    // A full redraw now shows the answer of an empty previous formula.
    run.type("<alt-s><alt-s>");
    EXPECT_EQ(run.answer(), "0");
}

TEST(FloatEnter, ShowsTheAnswerAndKeepsTheFormula) {
    struct Case { const char* formula; const char* previous; const char* answer; };
    constexpr Case cases[] = {
        {"2+3*4", "2+3*4", "14"},
        {"1/4", "1\xF6" "4", "0.25"},          // the slash shows as the division sign
        {"1:30", "1:30", "1.500000026"},
        {"1e+10", "1e+10", "1.e+010"},
        {"  7  ", "  7", "7"},                  // the field drops trailing blanks only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        FloatRun run;
        run.type(c.formula);
        run.type("\r");
        EXPECT_EQ(run.answer(), c.answer);
        EXPECT_EQ(run.previous(), c.previous);
        EXPECT_EQ(run.entry(), with_cursor(""));
        EXPECT_EQ(run.message_line(), "");
    }
}

TEST(FloatEnter, AnErrorShowsItsMessageAndAnswerZero) {
    struct Case { const char* formula; const char* message; };
    constexpr Case cases[] = {
        {"5/0", "CALCULATION OVERFLOW"},
        {"tan(90)", "CALCULATION OVERFLOW"},
        {"x+1", "SYNTAX ERROR"},
        {"sqr(neg(4))", "SQUARE ROOT OF NEGATIVE"},
        {"fact(169)", "FACTORIAL OF INVALID NUMBER"},
        {"sav(10)", "BAD MEMORY LOCATION ENTERED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        FloatRun run;
        run.type("2+3\r");
        run.type(c.formula);
        run.type("\r");
        EXPECT_EQ(run.message_line(), c.message);
        EXPECT_EQ(run.attribute_at(13, 7), 0xF1);  // the message blinks
        EXPECT_EQ(run.answer(), "0");
        EXPECT_EQ(run.previous(), "2+3");
        EXPECT_EQ(run.entry(), with_cursor(""));
        EXPECT_EQ(run.state().float_memories.history_count, 1);
        // The next formula clears the message.
        run.type("1+1\r");
        EXPECT_EQ(run.message_line(), "");
        EXPECT_EQ(run.answer(), "2");
    }
}

TEST(FloatEnter, AColourFunctionLeavesNoPreviousFormula) {
    FloatRun run;
    run.type("2+3\rfore(14)+1\r");
    EXPECT_EQ(run.attribute_at(13, 8), 0x1E);  // yellow on blue now
    EXPECT_EQ(run.previous(), "");
    EXPECT_EQ(run.answer(), "1");              // the rest of the formula as typed
    const FloatMemories& m = run.state().float_memories;
    ASSERT_EQ(m.history_count, 2);
    EXPECT_EQ(m.formula_history[1].view(), "");
}

TEST(FloatEnter, EmptyLineDoesNothing) {
    FloatRun run;
    run.type("2+3\r\r");
    EXPECT_EQ(run.answer(), "5");
    EXPECT_EQ(run.previous(), "2+3");
    EXPECT_EQ(run.state().float_memories.history_count, 1);
}

TEST(FloatAngleMode, AltAEvaluatesThePreviousFormulaInTheNextMode) {
    struct Step { const char* name; const char* answer; };
    constexpr Step steps[] = {
        {" Radians ", "-0.9880316241"},   // sine of 30 radians
        {" Gradient", "0.4539904997"},    // 30 grads are 27 degrees
        {" Degrees ", "0.5"},
    };
    FloatRun run;
    run.type("sin(30)\r");
    EXPECT_EQ(run.answer(), "0.5");
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        run.type("<alt-a>");
        EXPECT_EQ(run.text_at(57, 6, 9), s.name);
        EXPECT_EQ(run.answer(), s.answer);
        EXPECT_EQ(run.previous(), "sin(30)");
    }
}

TEST(FloatTimeForm, AltSShowsHoursMinutesAndSeconds) {
    FloatRun run;
    run.type("1.5\r<alt-s>");
    EXPECT_EQ(run.answer(), "1\xF8" "30'0\"");
    run.type("2.755\r");                          // ENTER keeps the time form
    EXPECT_EQ(run.answer(), "2\xF8" "45'18\"");
    run.type("<alt-s>");
    EXPECT_EQ(run.answer(), "2.755");
}

TEST(FloatTimeForm, AnAnswerTooLargeForTheHoursOverflows) {
    FloatRun run;
    run.type("4294967296\r");
    EXPECT_EQ(run.answer(), "4294967296");
    run.type("<alt-s>");
    EXPECT_EQ(run.message_line(), "CALCULATION OVERFLOW");
    EXPECT_EQ(run.answer(), "");
    EXPECT_EQ(run.state().float_calc.answer, 0.0);
}

TEST(FloatRecall, AltPAppendsThePreviousAnswerWhenItFits) {
    struct Case { std::string typed; std::string entry; };
    const std::string ones_37(37, '1');
    const std::string ones_38(38, '1');
    const Case cases[] = {
        {"1+", "1+5"},
        {ones_37, ones_37 + "5"},   // 37 + 1 characters are fewer than 39
        {ones_38, ones_38},         // 38 + 1 are not: nothing appended
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        FloatRun run;
        run.type("2+3\r");
        run.type(c.typed.c_str());
        run.type("<alt-p>");
        EXPECT_EQ(run.entry(), with_cursor(c.entry));
        EXPECT_EQ(run.answer(), "");       // blank until the next ENTER or redraw
        EXPECT_EQ(run.previous(), "2+3");
        EXPECT_EQ(run.message_line(), "");
    }
}

TEST(FloatRecall, AltPWithoutAPreviousFormulaDoesNothing) {
    FloatRun run;
    run.type("12<alt-p>");
    EXPECT_EQ(run.entry(), with_cursor("12"));
}

TEST(FloatPaste, AltKInAForegroundRunOnlyShowsTheMessage) {
    FloatRun run;
    run.type("2+3\r<alt-k>");
    EXPECT_EQ(run.message_line(), "ONLY IN TSR MODE");
    EXPECT_EQ(run.answer(), "5");
    EXPECT_EQ(run.previous(), "2+3");
    EXPECT_TRUE(run.pc().keyboard_buffer().empty());
}
