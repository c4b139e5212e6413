// The float calculator's window: its fixed texts, fields and colours where the
// window starts, and after it has moved.
#include <gtest/gtest.h>

#include "floatcalc/float_calculator.hpp"
#include "floatcalc/float_run.hpp"

using float_testing::FloatRun;
using testing_support::ForegroundRun;

namespace {

constexpr std::uint8_t window_attribute = 0x17;   // grey on blue, the colours at start
constexpr std::uint8_t inverse = 0x71;
constexpr std::uint8_t blinking_cursor = 0x97;
constexpr std::uint8_t curtain = 0xB0;
constexpr const char* key_bar =
    "ALT-F\xAFPROGRAMMERS'    ALT-M\xAFMEMORIES  ALT-H\xAFHELP   ESC\xAF" "EXIT";

}  // namespace

TEST(FloatScreen, DrawsItsTextsAtTheStartPosition) {
    FloatRun run;
    EXPECT_EQ(run.text_at(31, 5, 18), " FLOAT CALCULATOR ");
    EXPECT_EQ(run.attribute_at(31, 5), inverse);
    EXPECT_EQ(run.character_at(30, 5), 0xDF);  // the frame's top on both sides of the title
    EXPECT_EQ(run.character_at(49, 5), 0xDF);
    EXPECT_EQ(run.text_at(50, 6, 16), "Angle : Degrees ");
    EXPECT_EQ(run.text_at(13, 8, 16), "Enter Formula : ");
    EXPECT_EQ(run.text_at(13, 10, 16), "Prev. Formula : ");
    EXPECT_EQ(run.text_at(13, 12, 16), "Answer        : ");
    EXPECT_EQ(run.attribute_at(13, 8), window_attribute);
    EXPECT_EQ(run.text_at(50, 7, 19), std::string(19, ' '));  // no fixed places
    EXPECT_EQ(run.text_at(11, 14, 59), key_bar);
    EXPECT_EQ(run.attribute_at(11, 14), inverse);
    EXPECT_EQ(run.attribute_at(69, 14), inverse);

    // The entry cursor at the start of the empty entry field, blinking.
    EXPECT_EQ(run.text_at(29, 8, 2), "\xDC ");
    EXPECT_EQ(run.attribute_at(29, 8), blinking_cursor);
    EXPECT_EQ(run.attribute_at(30, 8), blinking_cursor);
    EXPECT_EQ(run.text_at(29, 10, 40), std::string(40, ' '));
    EXPECT_EQ(run.text_at(29, 12, 40), std::string(40, ' '));

    // A foreground run stands on the curtain and casts a shadow.
    EXPECT_EQ(run.character_at(0, 0), curtain);
    EXPECT_EQ(run.character_at(9, 5), curtain);
    EXPECT_EQ(run.character_at(71, 6), ' ');
    EXPECT_EQ(run.attribute_at(71, 6), 0x07);
}

TEST(FloatScreen, FollowsTheWindowWhenItMoves) {
    FloatRun run;
    run.type("1/4\r<alt-2><alt-4>");  // one row down, one column right: L = 11, T = 6
    EXPECT_EQ(run.text_at(32, 6, 18), " FLOAT CALCULATOR ");
    EXPECT_EQ(run.text_at(51, 7, 16), "Angle : Degrees ");
    EXPECT_EQ(run.text_at(14, 9, 16), "Enter Formula : ");
    EXPECT_EQ(run.text_at(14, 11, 16), "Prev. Formula : ");
    EXPECT_EQ(run.text_at(14, 13, 16), "Answer        : ");
    EXPECT_EQ(run.text_at(12, 15, 59), key_bar);
    // The fields are drawn again at the new place, the answer computed anew.
    EXPECT_EQ(run.text_at(30, 9, 2), "\xDC ");
    EXPECT_EQ(run.text_at(30, 11, 4), "1\xF6" "4 ");  // '/' shows as the division sign
    EXPECT_EQ(run.text_at(30, 13, 5), "0.25 ");
    // The old place is curtain again.
    EXPECT_EQ(run.character_at(10, 5), curtain);
}

TEST(FloatScreen, KeyBarNamesTheWayBackWhileTheMemoryWindowIsOpen) {
    FloatRun run;
    run.type("<alt-m>");
    EXPECT_EQ(run.text_at(11, 9, 59),
              "ALT-F\xAFPROGRAMMERS'    ALT-M\xAFNORMAL    ALT-H\xAFHELP   ESC\xAF" "EXIT");
    run.type("<alt-m>");
    EXPECT_EQ(run.text_at(11, 14, 59), key_bar);
}

TEST(FloatScreen, FixedIndicatorFollowsTheFixedPlaces) {
    FloatRun run;
    run.type("fix(3)\r");
    EXPECT_EQ(run.text_at(50, 7, 19), "Fixed : 0.000      ");
    EXPECT_EQ(run.answer(), "0.000");
    run.type("2/3\r");
    EXPECT_EQ(run.answer(), "0.667");
    run.type("fix(0)\r");
    EXPECT_EQ(run.text_at(50, 7, 19), std::string(19, ' '));
}

TEST(ApplyColours, RebuildsTheWindowAttributeAndRedrawsOnlyTheFloatCalculator) {
    ForegroundRun programmers;
    programmers.state().settings.background_colour = 4;
    programmers.state().settings.foreground_colour = 14;
    Context pcx = programmers.context();
    EXPECT_EQ(apply_colours(pcx), formula::Fault::None);
    EXPECT_EQ(programmers.state().screen.window_attribute, 0x4E);
    EXPECT_EQ(programmers.attribute_at(10, 5), 0x17);  // not redrawn

    ForegroundRun floating({"/X"});
    floating.type("1+2\r");
    floating.state().entry_line.assign("3*");
    floating.state().settings.background_colour = 4;
    floating.state().settings.foreground_colour = 14;
    Context fcx = floating.context();
    EXPECT_EQ(apply_colours(fcx), formula::Fault::None);
    EXPECT_EQ(floating.attribute_at(10, 5), 0x4E);
    EXPECT_TRUE(floating.state().entry_line.empty());
    EXPECT_TRUE(floating.state().float_calc.previous_formula.empty());
    EXPECT_EQ(floating.state().float_calc.answer, 0.0);
}
