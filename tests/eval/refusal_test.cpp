// tallypop-eval's refusals: a formula too long for the entry line and a line that
// holds a NUL byte, each an empty answer line and one escaped, cut line on stderr.
#include <gtest/gtest.h>

#include <string>

#include "eval/eval_run.hpp"

namespace {

using eval_testing::Outcome;
using eval_testing::run;

const std::string too_long_prefix = "tallypop-eval: formula longer than 39 characters: ";
const std::string nul_prefix = "tallypop-eval: formula holds a NUL byte: ";

TEST(EvalRefusal, RefusesFormulasLongerThan39Characters) {
    const std::string longest(39, '1');
    const std::string too_long = longest + "1";
    const Outcome o = run({too_long.c_str(), "2+2", longest.c_str()});
    EXPECT_EQ(o.out, "\n4\n1.111111111e+038\n");
    EXPECT_EQ(o.err, too_long_prefix + too_long + "\n");
    EXPECT_EQ(o.status, 1);

    const Outcome piped = run({}, too_long + "\n1\n" + longest + "\r\n");
    EXPECT_EQ(piped.out, "\n1\n1.111111111e+038\n");   // the '\r' is the line break's
    EXPECT_EQ(piped.status, 1);
}

// The NUL would end the formula early: 2*3 would be evaluated.
TEST(EvalRefusal, RefusesALineHoldingANulByte) {
    struct Case {
        const char* name;
        std::string input;
        std::string out;
        std::string err;
    };
    const std::string tail(40, 'x');
    const Case cases[] = {
        {"NUL and 40 more", std::string("2*3\0", 4) + tail + "\n7\n", "\n7\n",
         nul_prefix + "2*3\\x00" + tail + "\n"},
        {"a short line", std::string("2*3\0", 4) + "\n7\n", "\n7\n", nul_prefix + "2*3\\x00\n"},
        {"only a NUL", std::string("\0", 1), "\n", nul_prefix + "\\x00\n"},
        {"NUL after the kept bytes", std::string(70, '1') + std::string("\0", 1) + "\n", "\n",
         nul_prefix + std::string(60, '1') + "...\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = run({}, c.input);
        EXPECT_EQ(o.out, c.out);
        EXPECT_EQ(o.err, c.err);
        EXPECT_EQ(o.status, 1);
    }
}

// The echo cannot move the cursor, change colours or split a character on a terminal.
TEST(EvalRefusal, EchoEscapesControlAndNonAsciiBytesAndCutsAt60Characters) {
    struct Case {
        const char* name;
        std::string formula;
        std::string echo;
    };
    const std::string forty(40, '1');
    const Case cases[] = {
        {"escape sequence", "\x1b[2J" + forty, "\\x1b[2J" + forty},
        {"tab, DEL, C1, UTF-8", forty + "\t\x7f\x9b\xc3\xa9", forty + "\\x09\\x7f\\x9b\\xc3\\xa9"},
        {"backslash", forty + "\\x41", forty + "\\\\x41"},
        {"exactly 60", std::string(60, '7'), std::string(60, '7')},
        {"cut at 60", std::string(61, '7'), std::string(60, '7') + "..."},
        // An escape that would pass the 60th character is left out whole.
        {"escape at the cut", std::string(57, '7') + "\x01" + "9", std::string(57, '7') + "..."},
        {"a long line", std::string(100000, '5'), std::string(60, '5') + "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string expected = too_long_prefix + c.echo + "\n";
        EXPECT_EQ(run({c.formula.c_str()}).err, expected);
        const Outcome piped = run({}, c.formula + "\n");
        EXPECT_EQ(piped.err, expected);
        EXPECT_EQ(piped.out, "\n");
    }
}

TEST(EvalRefusal, RefusalLinesComeAfterTheAnswersBeforeThem) {
    // One stream for both, as 2>&1 gives: the answers before a refusal are written first.
    std::istringstream in("1+1\n" + std::string(40, '1') + "\n2+2\n");
    std::ostringstream both;
    const int status = eval_testing::run_streams({}, in, both, both);
    EXPECT_EQ(both.str(), "2\n" + too_long_prefix + std::string(40, '1') + "\n\n4\n");
    EXPECT_EQ(status, 1);
}

}  // namespace
