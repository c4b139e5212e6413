// The named functions: values in each angle mode, argument errors, the fallbacks of
// the standard functions, and what sav, rec, fix and the colours change.
#include <gtest/gtest.h>

#include <cfloat>

#include "formula/formula_fixture.hpp"

using formula::AngleMode;
using formula::Fault;

namespace {

constexpr ErrorCode none = ErrorCode::None;


// Values that are exact, worked out from the rules and the stated constants.
constexpr ValueCase exact_cases[] = {
    {"pi()", 3.14159265359, none},
    {"pi(2+2)", 3.14159265359, none},         // the argument is evaluated and ignored
    {"sqr(16)", 4, none},
    {"sqr(neg(4))", 0, ErrorCode::SquareRootOfNegative},
    {"sqr(sqr(16))", 2, none},                // arguments are whole formulas
    {"sqr(2,16)", 2, none},                   // a ',' in an argument is the root
    {"cube(neg(8))", 0, none},
    {"frac(2.75)", 0.75, none},
    {"frac(neg(2.75))", 0.75, none},
    {"int(2.75)", 2, none},
    {"int(neg(2.75))", -2, none},
    {"int(3E+9)", 3e9 - 4294967296.0, none},  // 2^31 to 2^32 wraps
    {"int(neg(3E+9))", 4294967296.0 - 3e9, none},
    {"frac(40000.5)", 65536.5, none},         // trunc16 keeps the low 16 bits
    {"abs(neg(3))", 3, none},
    {"neg(1:30)", -1.500000026077032, none},
    {"fact(0)", 1, none},
    {"fact(1)", 1, none},
    {"fact(5)", 120, none},
    {"fact(169)", 0, ErrorCode::FactorialOfInvalidNumber},
    {"fact(neg(1))", 0, ErrorCode::FactorialOfInvalidNumber},
    {"exp(0)", 1, none},
    {"log(1000)", 3, none},
    {"atanh(0.5)", 0.5493061443340549, none},
    {"asinh(2)", 1.4436354751788103, none},
    {"acosh(2)", 1.3169578969248166, none},
    {"rec(10)", 0, ErrorCode::BadMemoryLocation},
    {"rec(neg(1))", 0, ErrorCode::BadMemoryLocation},
    {"sav(10)", 0, ErrorCode::BadMemoryLocation},
    {"SIN(30)", 0, ErrorCode::SyntaxError},
    {"Sin(30)", 0, ErrorCode::SyntaxError},
    {"sine(30)", 0, ErrorCode::SyntaxError},
    {"sine(30)+2", 2, ErrorCode::SyntaxError},   // an unknown name: 0.0, and on it goes
    {"log10(5)", 0, ErrorCode::SyntaxError},
    // The fallbacks of the standard functions: no message.
    {"ln(0)", -DBL_MAX, none},
    {"ln(neg(1))", -DBL_MAX, none},
    {"log(0)", -DBL_MAX, none},
    {"asin(2)", 0, none},
    {"acos(neg(2))", 0, none},
    {"exp(1000)", DBL_MAX, none},
    {"cosh(1000)", DBL_MAX, none},
    {"sinh(neg(1000))", -DBL_MAX, none},
    {"10^309", DBL_MAX, none},
    {"(-10)^309", -DBL_MAX, none},            // an odd power of a negative base
    {"sin(1e+300)", 0, none},                 // total loss of precision
    {"acosh(0.5)", -0.6931471805599453, none},   // sqrt(-0.75) taken as 0: ln(0.5)
    {"atanh(neg(1))", -DBL_MAX / 2, none},    // ln(0) as -DBL_MAX, halved
};

TEST(FormulaFunctions, GiveExactValues) {
    expect_values(exact_cases);
}

struct ShownCase {
    const char* formula;
    AngleMode mode;
    const char* shown;   // the answer text, or the message
};

constexpr AngleMode degrees = AngleMode::Degrees;
constexpr AngleMode radians = AngleMode::Radians;
constexpr AngleMode gradient = AngleMode::Gradient;

constexpr ShownCase shown_cases[] = {
    {"sin(30)", degrees, "0.5"},
    {"sin(2*15)", degrees, "0.5"},
    {"cos(60)", degrees, "0.5"},
    {"atan(1)", degrees, "45"},
    {"asin(0.5)", degrees, "30"},
    {"acos(0.5)", degrees, "60"},
    {"sin(180)", degrees, "-1.690069081e-010"},   // the factor is not 180/pi
    {"atan(1)", radians, "0.7853981634"},
    {"atan(1)", gradient, "50"},
    {"sin(100)", gradient, "1"},
    {"cube(27)", degrees, "3"},
    {"cube(1000)", degrees, "10"},
    {"fact(168)", degrees, "2.526075745e+302"},
    {"exp(1)", degrees, "2.718281828"},
    {"sinh(1)", degrees, "1.175201194"},
    {"cosh(1)", degrees, "1.543080635"},
    {"tanh(1)", degrees, "0.761594156"},
    {"ln(0)", degrees, "-1.797693135e+308"},
    {"tan(90)", degrees, "CALCULATION OVERFLOW"},
    {"tan(90)", radians, "CALCULATION OVERFLOW"},
    {"tan(90)", gradient, "CALCULATION OVERFLOW"},
    {"fact(2.5)", degrees, "CALCULATION OVERFLOW"},
    {"atanh(1)", degrees, "DIVIDE BY 0 ERROR"},
    {"sav(1e+10)", degrees, "CALCULATION OVERFLOW"},
    {"rec(neg(1e+10))", degrees, "CALCULATION OVERFLOW"},
    {"frac(5e+9)", degrees, "CALCULATION OVERFLOW"},
    {"fix(1e+10)", degrees, "0"},   // out of range: tested before any conversion
    {"fore(5e+9)", degrees, "0"},
};

TEST(FormulaFunctions, ShowAnswersInEachAngleMode) {
    for (const ShownCase& c : shown_cases) {
        SCOPED_TRACE(c.formula);
        FormulaEngine fe;
        fe.set_angle_mode(c.mode);
        EXPECT_EQ(fe.shown(c.formula), c.shown);
    }
}

TEST(FormulaFunctions, NearValuesOfTheFactors) {
    FormulaEngine fe;
    fe.set_angle_mode(radians);
    EXPECT_NEAR(fe.evaluate("sin(3.14159265359)").value, -2.07e-13, 0.01e-13);
    EXPECT_NEAR(fe.evaluate("sin(30)").value, -0.988, 0.001);
    fe.set_angle_mode(gradient);
    EXPECT_NEAR(fe.evaluate("tan(100)").value, 1.25e10, 0.01e10);
    EXPECT_EQ(fe.message, none);
    fe.set_angle_mode(degrees);
    EXPECT_NEAR(fe.evaluate("sin(30)").value, 0.500000000024394, 1e-15);
}

TEST(FormulaMemories, SavAndRecUseTheTruncatedLocation) {
    FormulaEngine fe;
    fe.evaluate("7+sav(9.9)");
    EXPECT_EQ(fe.memories[9], 7.0);
    fe.evaluate("8+sav(65537)");               // trunc16: location 1
    EXPECT_EQ(fe.memories[1], 8.0);
    EXPECT_EQ(fe.evaluate("rec(9)*2").value, 14.0);
    fe.evaluate("5+sav(10)");
    EXPECT_EQ(fe.message, ErrorCode::BadMemoryLocation);
    for (std::size_t i : {0U, 2U, 3U, 4U, 5U, 6U, 7U, 8U}) EXPECT_EQ(fe.memories[i], 0.0) << i;
}

// A side effect stays even if a later part of the formula sets a message; an unknown
// name does not evaluate its argument.
TEST(FormulaFixedPlaces, FixSetsPlacesInRange) {
    struct FixCase {
        const char* formula;
        int fixed_places;
    };
    constexpr FixCase cases[] = {
        {"fix(3)", 3},          {"fix(9.99)", 9},   {"fix(0)", 0},
        {"fix(10)", 5},         {"fix(neg(1))", 5}, {"fix(3)+5/0", 3},
        {"sine(fix(3))", 5},
    };
    for (const FixCase& c : cases) {
        SCOPED_TRACE(c.formula);
        FormulaEngine fe;
        fe.fixed_places = 5;
        EXPECT_EQ(fe.evaluate(c.formula).fault, Fault::None);
        EXPECT_EQ(fe.fixed_places, c.fixed_places);
    }
}

TEST(FormulaColours, SetColoursInRangeAndApplyThem) {
    struct ColourCase {
        const char* formula;
        int foreground, background, curtain, applied;
    };
    constexpr ColourCase cases[] = {
        {"fore(12)", 12, 0, 0x17, 1},
        {"back(1.9)", 7, 1, 0x17, 1},
        {"back(15)", 7, 15, 0x17, 1},
        {"curtf(3)", 7, 0, 0x13, 1},
        {"curtb(4)", 7, 0, 0x47, 1},
        {"fore(0)+back(2)", 0, 2, 0x17, 2},
        {"fore(16)", 7, 0, 0x17, 0},
        {"curtb(neg(1))", 7, 0, 0x17, 0},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.formula);
        FormulaEngine fe;
        EXPECT_EQ(fe.evaluate(c.formula).value, 0.0);
        EXPECT_EQ(fe.message, none);
        EXPECT_EQ(fe.foreground_colour, c.foreground);
        EXPECT_EQ(fe.background_colour, c.background);
        EXPECT_EQ(fe.curtain_attribute, c.curtain);
        EXPECT_EQ(fe.colours_applied, c.applied);
    }
}

}  // namespace
