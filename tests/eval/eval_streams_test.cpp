// tallypop-eval's standard streams: answers gathered and written out whenever the
// input must be waited for, and read and write errors reported with status 1.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "eval/eval_run.hpp"

namespace {

using eval_testing::ArrivingInput;
using eval_testing::CountingOutput;
using eval_testing::Outcome;
using eval_testing::run;
using eval_testing::run_streams;

// A caller that writes some lines and waits for their answers before it writes more
// must have them: whenever the program waits, every whole line so far is answered.
TEST(EvalStreams, AnswersEveryWholeLineBeforeWaitingForMoreInput) {
    CountingOutput sink;
    std::ostream out(&sink);
    std::vector<std::string> seen_at_wait;
    ArrivingInput arriving({"2+3\nsav(1)\n", "rec(1)*", "2\n", "fix(2)\n1/3"},
                           [&] { seen_at_wait.push_back(sink.written()); });
    std::istream in(&arriving);
    std::ostringstream err;
    EXPECT_EQ(run_streams({}, in, out, err), 0);
    const std::vector<std::string> expected = {
        "",                       // before the first piece
        "5\n0\n",                 // the two lines of the first piece
        "5\n0\n",                 // half a line: nothing more yet
        "5\n0\n6\n",              // the memory carried to the line it completed
        "5\n0\n6\n0.00\n",        // the last line has no '\n' and waits for the end
    };
    EXPECT_EQ(seen_at_wait, expected);
    EXPECT_EQ(sink.written(), "5\n0\n6\n0.00\n0.33\n");
}

// Lines that are at hand are answered without a write each.
TEST(EvalStreams, WritesTheAnswersToLinesAtHandTogether) {
    std::string lines;
    std::string answers;
    for (int i = 0; i < 1000; ++i) {
        lines += std::to_string(i) + "*2\n";
        answers += std::to_string(i * 2) + "\n";
    }
    CountingOutput sink;
    std::ostream out(&sink);
    std::istringstream in(lines);
    std::ostringstream err;
    EXPECT_EQ(run_streams({}, in, out, err), 0);
    EXPECT_EQ(sink.written(), answers);
    EXPECT_LE(sink.writes(), 2);

    std::vector<std::string> args_text;
    for (int i = 0; i < 300; ++i) args_text.push_back(std::to_string(i) + "+1");
    std::vector<const char*> args;
    for (const std::string& a : args_text) args.push_back(a.c_str());
    CountingOutput arg_sink;
    std::ostream arg_out(&arg_sink);
    std::istringstream no_input;
    EXPECT_EQ(run_streams(args, no_input, arg_out, err), 0);
    EXPECT_EQ(arg_sink.writes(), 1);
}

TEST(EvalStreams, AWriteErrorIsReportedOnceWithStatus1) {
    struct Case {
        const char* name;
        std::vector<const char*> args;
        std::string input;
        std::size_t accept_bytes;
    };
    std::string many_lines;
    for (int i = 0; i < 20000; ++i) many_lines += "1+1\n";   // more than the buffer holds
    const Case cases[] = {
        {"arguments, nothing taken", {"1+1", "2+2"}, "", 0},
        {"lines, some taken", {}, many_lines, 1000},
        {"lines with a refusal", {}, std::string(50, '1') + "\n", 0},
        {"help", {"--help"}, "", 10},
        {"version", {"--version"}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingOutput sink(c.accept_bytes);
        std::ostream out(&sink);
        std::istringstream in(c.input);
        std::ostringstream err;
        EXPECT_EQ(run_streams(c.args, in, out, err), 1);
        const std::string error = err.str();
        const std::string report = "tallypop-eval: cannot write standard output";
        ASSERT_NE(error.find(report), std::string::npos) << error;
        EXPECT_EQ(error.find(report), error.rfind(report));   // once
        EXPECT_EQ(error.back(), '\n');
    }
}

TEST(EvalStreams, AReadErrorIsReportedAfterTheAnswersSoFarWithStatus1) {
    CountingOutput sink;
    std::ostream out(&sink);
    ArrivingInput failing({"1+1\n2*3\n", "4"}, [] {}, true);
    std::istream in(&failing);
    std::ostringstream err;
    EXPECT_EQ(run_streams({}, in, out, err), 1);
    EXPECT_EQ(sink.written(), "2\n6\n");   // the unfinished line is not evaluated
    EXPECT_EQ(err.str().rfind("tallypop-eval: cannot read standard input", 0), 0u) << err.str();
    EXPECT_EQ(err.str().find('\n'), err.str().size() - 1);
}

TEST(EvalStreams, EndsAtTheEndOfInputWithOrWithoutALastLineBreak) {
    struct Case {
        const char* input;
        const char* out;
    };
    const Case cases[] = {
        {"", ""},
        {"\n", "0\n"},                 // an empty formula is 0
        {"1+1", "2\n"},
        {"1+1\r", "2\n"},
        {"1+1\n\n", "2\n0\n"},
        {"\r\n\r\n", "0\n0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const Outcome o = run({}, c.input);
        EXPECT_EQ(o.out, c.out);
        EXPECT_EQ(o.status, 0);
    }
}

}  // namespace
