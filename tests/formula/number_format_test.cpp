// Number texts, answer texts with fixed places, and the Fixed indicator.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "formula/formula.hpp"
#include "formula/formula_fixture.hpp"

namespace {

// The characters are copied into the returned string before the buffer goes out of scope, so a
// test compares content, not addresses.
std::string number_text(double value, int digits = 10) {
    char text[formula::answer_capacity];
    formula::format_number(value, digits, text);
    return text;
}

std::string answer_text(double value, int fixed_places) {
    char text[formula::answer_capacity];
    formula::format_answer(value, fixed_places, text);
    return text;
}

struct NumberCase {
    double value;
    const char* text;
};

// Zero and magnitudes from 0.1 up to but not including 1E+10 are written plainly, the others with
// a three-digit exponent. Zeros after the point are dropped but the point stays, as in 5., unless
// the integer part already takes all ten digits, as in 1234567890.
const NumberCase number_cases[] = {
    {0, "0."},
    {5, "5."},
    {0.5, "0.5"},
    {0.1, "0.1"},
    {0.05, "5.e-002"},
    {1E-10, "1.e-010"},
    {2.0 / 3, "0.6666666667"},
    {100.0 / 3, "33.33333333"},
    {1234567890, "1234567890"},
    {1.2345678901E+10, "1.23456789e+010"},
    {1E+10, "1.e+010"},
    {1E+10 - 0.4, "10000000000"},            // the carry adds a digit in front
    {-1.6900690812795842E-10, "-1.690069081e-010"},
    {1.7976931348623157E+308, "1.797693135e+308"},
    {-DBL_MAX, "-1.797693135e+308"},
    {120, "120."},                           // zeros of the integer part stay
    {-0.25, "-0.25"},
    {0.99999999996, "1."},
    {0.099999999999, "1.e-001"},             // the form is chosen before rounding
    {9.9999999996E+20, "1.e+021"},
    {123456789.06, "123456789.1"},
    {2.0955131485, "2.095513149"},           // half up on 16 digits: 2.095513148500000
    {1e-100, "1.e-100"},
    {4.9406564584124654E-324, "4.940656458e-324"},
    {-5E+99, "-5.e+099"},
};

TEST(NumberFormat, WritesTenSignificantDigits) {
    for (const NumberCase& c : number_cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(number_text(c.value), c.text);
    }
}

TEST(NumberFormat, WritesFourDigitsForSeconds) {
    // The upper limit of the plain form follows the digit count: with four digits 1234.5 is still
    // plain and rounds half up to 1235, while 12345 needs an exponent.
    const NumberCase cases[] = {
        {44.412, "44.41"}, {59.9964, "60."}, {0.045, "4.5e-002"}, {18, "18."},
        {1234.5, "1235"}, {12345, "1.235e+004"},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(number_text(c.value, 4), c.text);
    }
}

struct AnswerCase {
    double value;
    int fixed_places;
    const char* text;
};

// The ten-digit text is made first, then padded or rounded behind its point. 999999999.96 has nine
// integer digits, so its text 1000000000. still ends in a point and nine zeros can follow: sign,
// ten digits, point and nine places make 21.
const AnswerCase answer_cases[] = {
    {0, 0, "0"},
    {0, 2, "0.00"},
    {5, 0, "5"},
    {5, 2, "5.00"},
    {0.05, 2, "5.e-002"},                    // the exponent form is final
    {2.0 / 3, 2, "0.67"},
    {1234567890, 2, "1234567890"},           // no point: final
    {99.96, 1, "100.0"},
    {-9.96, 1, "-10.0"},
    {-0.5, 3, "-0.500"},
    {2.345, 2, "2.35"},                      // rounded on the text 2.345
    {2.345, 1, "2.3"},
    {0.25, 2, "0.25"},
    {1.5, 0, "1.5"},                         // places off: only a last '.' goes
    {0.994, 2, "0.99"},
    {0.996, 2, "1.00"},
    {-0.996, 2, "-1.00"},
    {9.99999, 4, "10.0000"},
    {-999999999.96, 9, "-1000000000.000000000"},   // the longest answer: 21 characters
    {1.23456789, 9, "1.234567890"},
};

TEST(AnswerFormat, ShapesTheTextToFixedPlaces) {
    for (const AnswerCase& c : answer_cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(answer_text(c.value, c.fixed_places), c.text);
    }
}

TEST(AnswerFormat, TypedSexagesimalFormula) {
    FormulaEngine fe;
    EXPECT_EQ(fe.shown("1:30"), "1.500000026");
    // The places are read at each call of shown, so the formula gives the same value again and
    // only its text is rounded.
    fe.fixed_places = 2;
    EXPECT_EQ(fe.shown("1:30"), "1.50");
}

TEST(FixedIndicator, ShowsOneZeroForEachPlace) {
    struct IndicatorCase {
        int fixed_places;
        const char* text;
    };
    constexpr IndicatorCase cases[] = {
        {0, "                   "},
        {1, "Fixed : 0.0        "},
        {3, "Fixed : 0.000      "},
        {9, "Fixed : 0.000000000"},
    };
    for (const IndicatorCase& c : cases) {
        // Nineteen characters and the terminator: the label takes 8, the zero and point 2, and
        // nine places the last 9. Fewer places leave blanks, so the length stays the same.
        char text[20];
        formula::fixed_indicator_text(c.fixed_places, text);
        EXPECT_EQ(std::string(text), c.text);
    }
}

}  // namespace
