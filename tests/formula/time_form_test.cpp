// The answer as hours, minutes and seconds.
#include <gtest/gtest.h>

#include <string>

#include "formula/formula.hpp"
#include "formula/formula_fixture.hpp"

namespace {

struct TimeCase {
    double value;
    const char* text;   // hours, F8h, minutes, ', seconds, "
};

const TimeCase time_cases[] = {
    {1.5, "1\xF8" "30'0\""},
    {2.755, "2\xF8" "45'18\""},
    {12.34567, "12\xF8" "20'44.41\""},
    {3.99999999, "4\xF8" "0'0\""},          // 60 seconds carry into the minutes and hours
    {0.999999, "0\xF8" "59'60\""},          // 59.9964 seconds give 60 in four digits
    {-1.5, "-1\xF8" "-30'0\""},
    {1.0000125, "1\xF8" "0'4.5e-002\""},
    {0, "0\xF8" "0'0\""},
    {-2.755, "-2\xF8" "-45'-18\""},         // a negative answer keeps its seconds
    {-3.99999999, "-4\xF8" "0'0\""},        // and carries as a positive one does
    {32768.5, "-32768\xF8" "31'0\""},       // the 16-bit hour count wraps
};

TEST(TimeForm, WritesHoursMinutesAndSeconds) {
    for (const TimeCase& c : time_cases) {
        SCOPED_TRACE(c.value);
        char text[formula::time_form_capacity];
        EXPECT_EQ(formula::time_form_text(c.value, text), formula::Fault::None);
        EXPECT_EQ(std::string(text), c.text);
    }
}

TEST(TimeForm, TypedSexagesimalFormula) {
    FormulaEngine fe;
    char text[formula::time_form_capacity];
    ASSERT_EQ(formula::time_form_text(fe.evaluate("1:30").value, text), formula::Fault::None);
    EXPECT_EQ(std::string(text), "1\xF8" "30'0\"");   // its seconds 0.00009 fall below 0.001
}

TEST(TimeForm, ConversionOfTwoToThe32Overflows) {
    for (const double value : {4294967296.0, -4294967296.0, 1e300}) {
        SCOPED_TRACE(value);
        char text[formula::time_form_capacity];
        EXPECT_EQ(formula::time_form_text(value, text), formula::Fault::Overflow);
        EXPECT_EQ(std::string(text), "");
    }
}

}  // namespace
