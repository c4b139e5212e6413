// tallypop-eval: answer lines, messages, options, standard input and exit status.
#include "eval/eval_command.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome run(std::initializer_list<const char*> args, const std::string& input = "") {
    std::vector<const char*> argv{"tallypop-eval"};
    argv.insert(argv.end(), args);
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int status = eval::run_eval(static_cast<int>(argv.size()), argv.data(), in, out, err);
    return {status, out.str(), err.str()};
}

const std::string usage =
    "usage: tallypop-eval [--radians|--gradient] [--fix=N] [--time] [FORMULA ...]";

TEST(EvalCommand, WritesOneAnswerLineForEachFormula) {
    const Outcome o = run({"2+3*4", "2/3", "1:30", "-5"});
    EXPECT_EQ(o.out, "14\n0.6666666667\n1.500000026\n-5\n");
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.status, 0);
}

TEST(EvalCommand, CarriesMemoriesLeftResultAndFixedPlaces) {
    const Outcome o = run({"2+3", "sav(1)", "rec(1)*2", "fix(2)", "1/3", "7*sav(2)", "rec(2)"});
    EXPECT_EQ(o.out, "5\n0\n6\n0.00\n0.33\n0.00\n7.00\n");   // sav gives 0, stores the 7
    EXPECT_EQ(o.status, 0);
}

TEST(EvalCommand, WritesTheMessageInPlaceOfTheAnswer) {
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
    const Outcome o = run({}, "2+3\nsav(1)\r\nrec(1)\n\n5/0");
    EXPECT_EQ(o.out, "5\n0\n3\n0\nCALCULATION OVERFLOW\n");
    EXPECT_EQ(o.status, 1);
}

TEST(EvalCommand, RefusesFormulasLongerThan39Characters) {
    const std::string longest(39, '1');
    const std::string too_long = longest + "1";
    const Outcome o = run({too_long.c_str(), "2+2", longest.c_str()});
    EXPECT_EQ(o.out, "\n4\n" + std::string("1.111111111e+038") + "\n");
    EXPECT_EQ(o.err, "tallypop-eval: formula longer than 39 characters: " + too_long + "\n");
    EXPECT_EQ(o.status, 1);

    const Outcome piped = run({}, too_long + "\n1\n");
    EXPECT_EQ(piped.out, "\n1\n");
    EXPECT_EQ(piped.status, 1);
}

TEST(EvalCommand, BadOptionGivesUsageAndStatus2) {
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
}

TEST(EvalCommand, HelpWritesUsageToStandardOutput) {
    const Outcome o = run({"--help"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out.substr(0, usage.size() + 1), usage + "\n");
    EXPECT_EQ(o.err, "");
}

}  // namespace
