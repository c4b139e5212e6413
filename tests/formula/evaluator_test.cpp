// Formula values and messages: precedence, the inserted zeros, brackets, the nine
// operators, the engine's kept values and the bounds of long texts.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "formula/formula_fixture.hpp"

using formula::Fault;

namespace {


constexpr ErrorCode none = ErrorCode::None;
constexpr ErrorCode overflow = ErrorCode::CalculationOverflow;
constexpr ErrorCode syntax = ErrorCode::SyntaxError;

constexpr ValueCase value_cases[] = {
    {"2+3*4", 14, none},
    {"2*3+4", 10, none},
    {"2^3^2", 64, none},          // left-associative
    {"1-2-3", -4, none},
    {"8/2/2", 2, none},
    {"2^3*2", 16, none},
    {"1+3,8", 3, none},           // the root binds tighter than +
    {"2*1:30", 3.000000052154064, none},
    {"1:30*2", 3.000000052154064, none},
    {"-5", -5, none},             // 0 - 5
    {"--5", -5, none},            // 0 - 0 - 5
    {"+5", 5, none},
    {"2*-3", -3, none},           // 2 x 0 - 3
    {"2--3", -1, none},
    {"2^-1", 0, none},            // 2^0 - 1
    {"2*neg(3)", -6, none},
    {"2*(-3)", -6, none},
    {"5-", -5, none},             // the floor is the left operand
    {"5+", 5, none},
    {"5*", 0, none},
    {"5]", 0.2, none},
    {"(4)]", 0.25, none},
    {"]4", 0.25, none},
    {"](4)", 0.25, none},
    {"1+](4)", 1.25, none},
    {"1+(4)]", 0.25, none},       // the reciprocal replaces the 1
    {"(4)]+1", 5, none},          // the inserted 0.0 is the reciprocal's operand
    {"0]", 0, none},
    {"3,8", 2, none},
    {"2,0", 2, none},
    {"0,5", 0, none},
    {"2,16", 4, none},
    {"5/0", 5, overflow},
    {"(-8)^0.5", -8, overflow},
    {"(-2)^2", 4, none},
    {"(-8)^1.5", 0, none},
    {"0^0", 0, none},
    {"0^(-1)", 0, none},
    {"1:30", 1.500000026077032, none},
    {"1:30'36", 1.510000026319176, none},
    {"(2+3", 5, none},            // closed by the end of the text
    {"2+3)*4", 5, none},          // the rest is ignored
    {"((1+2)*(3+4)", 21, none},
    {"x+1", 1, syntax},           // a letter pushes nothing; evaluation goes on
    {"5/0+(1)", 6, overflow},
    {"sqr(neg(4))+sin(0)", 0, ErrorCode::SquareRootOfNegative},
    {"5/0+sqr(neg(4))", 5, ErrorCode::SquareRootOfNegative},   // the later message wins
    {"   ", 0, syntax},
    {"", 0, none},
    {" 2 + 3 \t* 4 ", 14, none},
    {"2 3", 3, none},             // operands side by side: the top one
    {"1 2 3 4 5 6 7", 7, none},
    {"2+3 4*5", 23, none},        // 3 + 4 x 5: the 2 stays below
    {".5.3", 0.5, none},          // the longest valid prefix
    {".", 0, none},
    {"5.", 5, none},
    {"1e-999", 0, none},          // too small: 0 without a fault
    {"1e-300*1e-300", 0, none},
    {"1e+5", 100000, none},
    {"2+#", 0, syntax},           // a bad token ends the evaluation with 0.0
    {"sin (30)", 0, syntax},
    {"2*(3+#)+4", 0, syntax},
};

TEST(FormulaEvaluator, GivesValuesAndMessages) {
    expect_values(value_cases);
}

struct FaultCase {
    const char* formula;
    Fault fault;
};

constexpr FaultCase fault_cases[] = {
    {"1e+300*1e+300", Fault::Overflow},
    {"1e+308+1e+308", Fault::Overflow},
    {"neg(1e+308)-1e+308", Fault::Overflow},
    {"1e+300/1e-300", Fault::Overflow},
    {"]1e-320", Fault::Overflow},          // the reciprocal's division
    {"1e-320,2", Fault::Overflow},         // 1 / the root's degree
    {"1.79e+308:1e+308", Fault::Overflow},
    {"exp(1000)*2", Fault::Overflow},      // DBL_MAX, then the product
    {"1e+999", Fault::Overflow},           // a literal beyond a double's range
    {"2+(3*(1e+999))", Fault::Overflow},
    {"atanh(1)", Fault::DivideByZero},
    {"fact(2.5)", Fault::Overflow},
    {"int(4294967296)", Fault::Overflow},
    {"int(neg(4294967296))", Fault::Overflow},
};

TEST(FormulaEvaluator, ArithmeticFaultsEndTheEvaluation) {
    for (const FaultCase& c : fault_cases) {
        SCOPED_TRACE(c.formula);
        FormulaEngine fe;
        const formula::Evaluation result = fe.evaluate(c.formula);
        EXPECT_EQ(result.fault, c.fault);
        EXPECT_EQ(result.value, 0.0);
    }
}

// Nothing after the faulting operation runs, at any depth: later functions with side
// effects do not act; earlier ones keep what they did.
TEST(FormulaEvaluator, FaultStopsLaterSideEffects) {
    FormulaEngine fe;
    fe.memories[1] = 42.0;
    EXPECT_EQ(fe.evaluate("fix(2)+sin(1e+300*1e+300)+fix(3)").fault, Fault::Overflow);
    EXPECT_EQ(fe.fixed_places, 2);
    EXPECT_EQ(fe.evaluate("(2*(fact(2.5)))+sav(1)").fault, Fault::Overflow);
    EXPECT_EQ(fe.memories[1], 42.0);
    EXPECT_EQ(fe.evaluate("atanh(1)+fore(3)").fault, Fault::DivideByZero);
    EXPECT_EQ(fe.foreground_colour, 7);
    EXPECT_EQ(fe.colours_applied, 0);
}

// A bad token inside a bracket group or a function's argument stops the whole
// evaluation too: the function does not run on the broken argument.
TEST(FormulaEvaluator, SyntaxErrorStopsLaterSideEffects) {
    FormulaEngine fe;
    fe.memories[0] = 42.0;
    EXPECT_EQ(fe.shown("fix(3)+(2+#)+fix(5)"), "SYNTAX ERROR");
    EXPECT_EQ(fe.fixed_places, 3);
    EXPECT_EQ(fe.shown("sav(#)"), "SYNTAX ERROR");
    EXPECT_EQ(fe.memories[0], 42.0);
}

TEST(FormulaEvaluator, ClearsTheMessageFirst) {
    FormulaEngine fe;
    fe.evaluate("5/0");
    ASSERT_EQ(fe.message, overflow);
    fe.evaluate("1");
    EXPECT_EQ(fe.message, none);
}

// The top after the latest token, and the one before it, survive evaluations.
TEST(FormulaEngineState, KeepsLastTopAndLeftResult) {
    FormulaEngine fe;
    fe.evaluate("2+3");
    EXPECT_EQ(fe.engine.last_top, 3.0);    // the last operand, not the result 5
    EXPECT_EQ(fe.engine.left_result, 2.0);
    fe.evaluate("sav(1)");                 // as the first token: what 2+3 left on top
    EXPECT_EQ(fe.memories[1], 3.0);
    fe.evaluate("7");
    fe.evaluate("");                       // reads no token: nothing changes
    EXPECT_EQ(fe.engine.last_top, 7.0);
}

// sav stores the top as it stood before the argument's last token: every token but
// ')' moves it on, a letter token and a bracket group included.
TEST(FormulaEngineState, SavStoresTheTopBeforeItsArgumentsLastToken) {
    struct Case { const char* formula; int location; double stored; };
    constexpr Case cases[] = {
        {"2*3+sav(1)", 1, 6.0},      // the value of everything left of the '+'
        {"3+(sav(5))", 5, 3.0},
        {"2+sav(3,8)", 2, 3.0},      // the root 3,8 picks location 2; the 3 before the 8 is stored
        {"7+sav(1 x)", 1, 1.0},      // the letter token moved the top past the 7
        {"sav((2+3) 1)", 1, 5.0},    // so did the group
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        FormulaEngine fe;
        fe.evaluate(c.formula);
        EXPECT_EQ(fe.memories[c.location], c.stored);
    }
}

std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// The most a 39-character line can pile up or nest stays within the fixed bounds;
// longer texts are evaluated while they fit and are refused with message 4 beyond.
TEST(FormulaBounds, LongTextsAreSafe) {
    struct Long {
        std::string formula;
        double value;
        ErrorCode message;
    };
    const Long cases[] = {
        {"+*^" + repeated("()", 18), 0, none},                          // 22 cells, 39 characters
        {repeated("1 ", 19) + "9", 9, none},                            // 20 operands
        {repeated("(", 38) + "5", 5, none},                             // 39 levels below the line
        {repeated("(", 39), 0, none},
        {repeated("neg(", 7) + "5" + repeated(")", 7), -5, none},      // 36 characters
        {repeated("1+", 500) + "1", 501, none},                         // long, but flat
        {repeated("(1)+", 100) + "1", 101, none},
        {repeated("1 ", 30), 0, syntax},                                // more operands than cells
        {repeated("(", 200) + "5", 0, syntax},                          // nested too deep
        {"sin(" + repeated("1+", 30) + "1)", 0, syntax},                // a token too long
        {repeated("\xFF", 100), 0, syntax},
    };
    for (const Long& c : cases) {
        SCOPED_TRACE(c.formula);
        FormulaEngine fe;
        const formula::Evaluation result = fe.evaluate(c.formula.c_str());
        EXPECT_EQ(result.fault, Fault::None);
        EXPECT_EQ(result.value, c.value);
        EXPECT_EQ(fe.message, c.message);
    }
}

}  // namespace
