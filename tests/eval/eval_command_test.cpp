// tallypop-eval: answer lines, messages, options, standard input and exit status.
#include <gtest/gtest.h>

#include <initializer_list>
#include <regex>
#include <string>

#include "eval/eval_run.hpp"

namespace {

using eval_testing::Outcome;
using eval_testing::run;

// Runs the evaluator in process and compares its standard output, error text and exit status. The
// formulas of one run are evaluated in order and share memories and fixed places, while each run
// starts afresh. Status is 0 when every formula gives a number, 1 when one gives a message, and 2
// for a bad option, which evaluates nothing. This usage text is searched for inside the error
// line, since the complaint about the option comes before it.
const std::string usage =
    "usage: tallypop-eval [--radians|--gradient] [--fix=N] [--time] [FORMULA ...]";

TEST(EvalCommand, WritesOneAnswerLineForEachFormula) {
    const Outcome o = run({"2+3*4", "2/3", "1:30", "-5"});
    EXPECT_EQ(o.out, "14\n0.6666666667\n1.500000026\n-5\n");
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.status, 0);
}

TEST(EvalCommand, CarriesMemoriesLeftResultAndFixedPlaces) {
    // sav(1) stores the 3 left over from 2+3, not the answer 5, so rec(1)*2 is 6. fix(2) already
    // shows its own 0 as 0.00.
    const Outcome o = run({"2+3", "sav(1)", "rec(1)*2", "fix(2)", "1/3", "7*sav(2)", "rec(2)"});
    EXPECT_EQ(o.out, "5\n0\n6\n0.00\n0.33\n0.00\n7.00\n");   // sav gives 0, stores the 7
    EXPECT_EQ(o.status, 0);
}

TEST(EvalCommand, WritesTheMessageInPlaceOfTheAnswer) {
    // A message does not stop the run: the 1 after 5/0 is still answered. ln(0) gives the lowest
    // finite double, a number and not a message.
    const Outcome o = run({"5/0", "1", "x+1", "atanh(1)", "fact(2.5)", "sqr(neg(4))", "ln(0)"});
    EXPECT_EQ(o.out,
              "CALCULATION OVERFLOW\n1\nSYNTAX ERROR\nDIVIDE BY 0 ERROR\nCALCULATION OVERFLOW\n"
              "SQUARE ROOT OF NEGATIVE\n-1.797693135e+308\n");
    EXPECT_EQ(o.status, 1);
}

TEST(EvalCommand, OptionsSetAngleModeFixedPlacesAndTimeForm) {
    struct Case {
        std::initializer_list<const char*> args;
        const char* out;
        int status;
    };
    // Angles are degrees unless an option says otherwise. fix(0) brings back the full digits after
    // --fix=3. In time form 2.755 is 2 degrees, 0.755*60 = 45.3 minutes and 0.3*60 = 18 seconds; a
    // negative value carries its sign on the minutes too. After "--", "--5" is a formula. The
    // literals are split after \xB0 where a digit follows, because a hex escape would swallow it.
    const Case cases[] = {
        {{"sin(90)"}, "1\n", 0},
        {{"--radians", "atan(1)*4"}, "3.141592654\n", 0},
        {{"--gradient", "sin(100)"}, "1\n", 0},
        {{"--fix=3", "2/3", "fix(0)", "2/3"}, "0.667\n0\n0.6666666667\n", 0},
        {{"--time", "2.755", "neg(1.5)"}, "2\xC2\xB0" "45'18\"\n-1\xC2\xB0-30'0\"\n", 0},
        {{"--time", "4294967296", "1"}, "CALCULATION OVERFLOW\n1\xC2\xB0" "0'0\"\n", 1},
        {{"--time", "5/0"}, "CALCULATION OVERFLOW\n", 1},
        {{"--", "--5"}, "-5\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.args.begin());
        const Outcome o = run(c.args);
        EXPECT_EQ(o.out, c.out);
        EXPECT_EQ(o.status, c.status);
    }
}

TEST(EvalCommand, ReadsOneFormulaALineFromStandardInput) {
    // With no formula arguments the input is read. The '\r' is dropped, the empty line answers 0,
    // and the last line counts without a '\n'.
    const Outcome o = run({}, "2+3\nsav(1)\r\nrec(1)\n\n5/0");
    EXPECT_EQ(o.out, "5\n0\n3\n0\nCALCULATION OVERFLOW\n");
    EXPECT_EQ(o.status, 1);
}

TEST(EvalCommand, BadOptionGivesUsageAndStatus2) {
    // Values out of range, missing or not a number are refused, and so are two angle modes
    // together. The formula 1 stays unanswered even when a good option comes first.
    for (const auto& args : {std::initializer_list<const char*>{"--fix=10", "1"},
                             {"--fix="}, {"--fix=a"}, {"--bogus"}, {"--radians", "--gradient"},
                             {"--time", "--what", "1"}}) {
        SCOPED_TRACE(*args.begin());
        const Outcome o = run(args);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.out, "");
        EXPECT_NE(o.err.find(usage), std::string::npos);
        EXPECT_EQ(o.err.find('\n'), o.err.size() - 1);   // one line
    }
    // The bad option is echoed as a refused formula is: escaped and cut.
    const std::string long_option = "--" + std::string(70, 'x');
    // rfind with position 0 can match only at the start, so these check how the line begins. The
    // long option has 72 characters, of which 60 are kept.
    EXPECT_EQ(run({"--\x1b[2J\x07"}).err.rfind("tallypop-eval: bad option '--\\x1b[2J\\x07'; ", 0), 0u);
    EXPECT_EQ(run({long_option.c_str()}).err.rfind("tallypop-eval: bad option '" +
                                                    long_option.substr(0, 60) + "...'; ", 0),
              0u);
}

TEST(EvalCommand, HelpAndVersionWriteToStandardOutputAndEvaluateNothing) {
    struct Case {
        std::initializer_list<const char*> args;
        std::string first_line;   // a pattern
    };
    const std::string version = R"(tallypop-eval [0-9]+\.[0-9]+)";
    const Case cases[] = {
        {{"--help"}, R"(usage: tallypop-eval \[--radians\|--gradient\] .*)"},
        {{"--fix=2", "--help", "1+1"}, "usage: .*"},
        {{"--version"}, version},
        {{"--version", "1+1"}, version},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.args.begin());
        // The input would answer 4 if it were read, and the argument 1+1 would answer 2; the
        // searches below look for those lines.
        const Outcome o = run(c.args, "2+2\n");
        EXPECT_EQ(o.status, 0);
        // regex_match must cover the whole first line, so the version line can hold nothing after
        // its number.
        EXPECT_TRUE(std::regex_match(o.out.substr(0, o.out.find('\n')), std::regex(c.first_line)))
            << o.out;
        EXPECT_EQ(o.out.find("\n2\n"), std::string::npos);   // no answer follows
        EXPECT_EQ(o.out.find("\n4\n"), std::string::npos);
        EXPECT_EQ(o.err, "");
    }
    EXPECT_NE(run({"--help"}).out.find("--version"), std::string::npos);
}

}  // namespace
