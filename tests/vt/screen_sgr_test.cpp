// SGR: each attribute and colour form as the screen model keeps it.
#include <gtest/gtest.h>

#include "screen_model_fixture.hpp"

namespace {

using namespace screen_test;

// ---- SGR ----

struct PenCase {
    // One or more escape sequences, without the character that shows their effect. The tests
    // append an "x" themselves, and printable text here would take cell (0, 0) from it.
    const char* bytes;
    // The whole pen expected on that "x". Fields a row doesn't name keep their defaults, so a row
    // with only .attributes = bold also expects default colours and no underline.
    Pen pen;
};

// Each row runs on a new model, so a row that tests switching off has to switch on first: 4 then
// 4:0 ends with the empty pen. In 1;;3 the middle 0 resets the bold set just before it, which
// leaves italic alone.
const PenCase attribute_cases[] = {
    {"\x1b[1m", {.attributes = bold}},
    {"\x1b[2m", {.attributes = faint}},
    {"\x1b[3m", {.attributes = italic}},
    {"\x1b[4m", {.underline = Underline::Single}},
    {"\x1b[4m\x1b[4:0m", {}},
    {"\x1b[4:1m", {.underline = Underline::Single}},
    {"\x1b[4:2m", {.underline = Underline::Double}},
    {"\x1b[4:3m", {.underline = Underline::Curly}},
    {"\x1b[4:4m", {.underline = Underline::Dotted}},
    {"\x1b[4:5m", {.underline = Underline::Dashed}},
    {"\x1b[21m", {.underline = Underline::Double}},
    {"\x1b[4:3;1m", {.attributes = bold, .underline = Underline::Curly}},  // a sub-parameter eats nothing after it
    {"\x1b[5m", {.attributes = blink}},
    {"\x1b[6m", {.attributes = rapid_blink}},
    {"\x1b[7m", {.attributes = reverse}},
    {"\x1b[8m", {.attributes = conceal}},
    {"\x1b[9m", {.attributes = strike}},
    {"\x1b[53m", {.attributes = overline}},
    {"\x1b[1;;3m", {.attributes = italic}},  // the empty parameter is 0
    {"\x1b[1m\x1b[m", {}},
};

// A pen can be seen on a cell only once something is printed with it, hence the "x" after each
// sequence.
TEST(ScreenModelSgr, SetsEachAttribute) {
    for (const PenCase& c : attribute_cases) {
        SCOPED_TRACE(c.bytes);
        const ScreenModel m = fed(std::string(c.bytes) + "x");
        expect_pen(m.cell(0, 0), c.pen);
        // A row of just "x" shows that the whole sequence was consumed. A form the parser gave up
        // on too early would leave its tail as text before the "x".
        EXPECT_EQ(row_text(m, 0), "x");
    }
}

// Says what a sequence takes away from a pen that has everything set. What isn't listed as cleared
// must survive.
struct ResetCase {
    const char* bytes;
    // Mask of the bits that must go, 0 when the sequence concerns only the underline or a colour.
    std::uint16_t attributes_cleared;
    // Kept apart from the mask because the underline is an enum value in Pen, not one of the
    // attribute bits.
    bool underline_cleared;
    bool foreground_cleared;
    bool background_cleared;
    bool underline_colour_cleared;
};

// Must name the same attributes that all_set switches on below. It serves both as the starting pen
// and as the mask for the full resets.
constexpr std::uint16_t every_attribute =
    bold | faint | italic | blink | rapid_blink | reverse | conceal | strike | overline;

constexpr ResetCase reset_cases[] = {
    {"\x1b[22m", bold | faint, false, false, false, false},
    {"\x1b[23m", italic, false, false, false, false},
    {"\x1b[24m", 0, true, false, false, false},
    {"\x1b[25m", blink | rapid_blink, false, false, false, false},
    {"\x1b[27m", reverse, false, false, false, false},
    {"\x1b[28m", conceal, false, false, false, false},
    {"\x1b[29m", strike, false, false, false, false},
    {"\x1b[55m", overline, false, false, false, false},
    {"\x1b[39m", 0, false, true, false, false},
    {"\x1b[49m", 0, false, false, true, false},
    {"\x1b[59m", 0, false, false, false, true},
    {"\x1b[0m", every_attribute, true, true, true, true},
    {"\x1b[m", every_attribute, true, true, true, true},
    {"\x1b[23;27m", italic | reverse, false, false, false, false},
};

// Starts from a full pen and subtracts, so a reset that clears too much fails just as one that
// clears too little. For 22, bold and faint go, while the other seven attributes, the curly
// underline and all three colours stay.
TEST(ScreenModelSgr, ResetsClearOnlyTheirAttributes) {
    // Faint doesn't displace bold here, nor 6 displace 5: the pen holds both bits of each pair.
    // The tail 31;42;58;5;3 gives the three colours, with 58 taking 5;3 as its own arguments, not
    // as blink and italic.
    const std::string all_set = "\x1b[1;2;3;4:3;5;6;7;8;9;53;31;42;58;5;3m";
    const Pen all{.foreground = Colour::palette16(1),
                  .background = Colour::palette16(2),
                  .underline_colour = Colour::palette256(3),
                  .attributes = every_attribute,
                  .underline = Underline::Curly};
    for (const ResetCase& c : reset_cases) {
        SCOPED_TRACE(c.bytes);
        Pen expected = all;
        // The complement is computed as int, so it is cast back to 16 bits before masking.
        expected.attributes &= static_cast<std::uint16_t>(~c.attributes_cleared);
        if (c.underline_cleared) expected.underline = Underline::None;
        if (c.foreground_cleared) expected.foreground = {};
        if (c.background_cleared) expected.background = {};
        if (c.underline_colour_cleared) expected.underline_colour = {};
        const ScreenModel m = fed(all_set + c.bytes + "x");
        expect_pen(m.cell(0, 0), expected);
    }
}

// 30 to 37 map to palette entries 0 to 7 and 90 to 97 to 8 to 15, so 107 is background 15. With
// colons, a value between the 2 and the three components is skipped, whether empty or a number:
// 48:2:1:7:8:9 is (7, 8, 9). With only three values after the 2 they are the components. With
// semicolons exactly three are taken, so the 4 in 38;2;1;2;3;4 is an underline.
const PenCase colour_cases[] = {
    {"\x1b[30m", {.foreground = Colour::palette16(0)}},
    {"\x1b[37m", {.foreground = Colour::palette16(7)}},
    {"\x1b[90m", {.foreground = Colour::palette16(8)}},
    {"\x1b[97m", {.foreground = Colour::palette16(15)}},
    {"\x1b[41m", {.background = Colour::palette16(1)}},
    {"\x1b[107m", {.background = Colour::palette16(15)}},
    {"\x1b[38;5;200m", {.foreground = Colour::palette256(200)}},
    {"\x1b[38;5;3m", {.foreground = Colour::palette256(3)}},  // below 16, still the 256 form
    {"\x1b[48;5;0m", {.background = Colour::palette256(0)}},
    {"\x1b[58;5;9m", {.underline_colour = Colour::palette256(9)}},
    {"\x1b[38:5:123m", {.foreground = Colour::palette256(123)}},
    {"\x1b[38;2;10;20;30m", {.foreground = Colour::rgb(10, 20, 30)}},
    {"\x1b[48;2;1;2;3m", {.background = Colour::rgb(1, 2, 3)}},
    {"\x1b[58;2;4;5;6m", {.underline_colour = Colour::rgb(4, 5, 6)}},
    {"\x1b[38:2::10:20:30m", {.foreground = Colour::rgb(10, 20, 30)}},
    {"\x1b[48:2::7:8:9m", {.background = Colour::rgb(7, 8, 9)}},
    {"\x1b[58:2::1:2:3m", {.underline_colour = Colour::rgb(1, 2, 3)}},
    {"\x1b[38:2:10:20:30m", {.foreground = Colour::rgb(10, 20, 30)}},
    {"\x1b[48:2:40:50:60m", {.background = Colour::rgb(40, 50, 60)}},
    {"\x1b[58:2:4:5:6m", {.underline_colour = Colour::rgb(4, 5, 6)}},
    {"\x1b[38:2:0:10:20:30m", {.foreground = Colour::rgb(10, 20, 30)}},
    {"\x1b[48:2:1:7:8:9m", {.background = Colour::rgb(7, 8, 9)}},
    {"\x1b[58:2:1:250:251:252m", {.underline_colour = Colour::rgb(250, 251, 252)}},
    {"\x1b[38;5;1;1m", {.foreground = Colour::palette256(1), .attributes = bold}},
    {"\x1b[38;2;1;2;3;4m", {.foreground = Colour::rgb(1, 2, 3), .underline = Underline::Single}},
    {"\x1b[38:2::1:2:3;4m", {.foreground = Colour::rgb(1, 2, 3), .underline = Underline::Single}},
    {"\x1b[48:5:4;7m", {.background = Colour::palette256(4), .attributes = reverse}},
    {"\x1b[31;38;5;1m", {.foreground = Colour::palette256(1)}},  // the last colour given wins
    {"\x1b[38;5;1;31m", {.foreground = Colour::palette16(1)}},
};

// The form is part of the value: entry 3 set through 38;5;3 is expected as palette256(3), not as
// the palette16(3) that 33 would give.
TEST(ScreenModelSgr, SetsColoursInTheFormGiven) {
    for (const PenCase& c : colour_cases) {
        SCOPED_TRACE(c.bytes);
        const ScreenModel m = fed(std::string(c.bytes) + "x");
        expect_pen(m.cell(0, 0), c.pen);
    }
}

// 29 x faint, 22, 1, 3 are the 32 parameters kept; 4 to 42 past them are dropped.
TEST(ScreenModelSgr, KeepsTheFirstThirtyTwoParametersOfALongLine) {
    std::string bytes = "\x1b[";
    // The faint set here is cleared by the 22 that follows as parameter 30, so only the 1 and 3 in
    // the last two places show in the result.
    for (int i = 0; i < 29; ++i) bytes += "2;";
    bytes += "22;1;3;4;5;7;8;9;53;31;42m";
    // Guards the input itself: 39 separators make 40 parameters, eight more than are kept. If the
    // line were shortened to 32 or fewer, the test would no longer show any dropping.
    ASSERT_EQ(std::count(bytes.begin(), bytes.end(), ';') + 1, 40);
    const ScreenModel m = fed(bytes + "x");
    // The first dropped parameter is a 4, so a limit one too high would show up as an underline.
    expect_pen(m.cell(0, 0), {.attributes = bold | italic});
    EXPECT_EQ(row_text(m, 0), "x");
    // Dropping parameters must not end the sequence early: the final m still closes it and returns
    // the parser to ground.
    EXPECT_TRUE(m.at_ground());
}

// A colour cut short: terminals differ in what it does to the colour it names and to
// the parameters after it, but not to what was set before it or comes after it.
constexpr const char* short_colour_cases[] = {
    "\x1b[38;5m",    "\x1b[38;2;1m",  "\x1b[38m",     "\x1b[38;2m",   "\x1b[38;2;1;2m", "\x1b[58;5m",
    "\x1b[58:2m",    "\x1b[38:2:1m",  "\x1b[38;7m",   "\x1b[58;2;9m", "\x1b[38:5m",     "\x1b[48;5m\x1b[44m",
};

// Bold, faint, blink, reverse and strike are left unchecked on purpose of the rule above: after
// 38;7, for instance, the 7 may or may not count as reverse.
TEST(ScreenModelSgr, ShortColourFormsLeaveTheOtherAttributes) {
    for (const char* bad : short_colour_cases) {
        SCOPED_TRACE(bad);
        // Background and overline are set before the short form, italic in a sequence of its own
        // after it. The row that cuts 48 short names the background itself, so it sets 44 again to
        // meet the same expectation.
        const ScreenModel m = fed(std::string("\x1b[44;53m") + bad + "\x1b[3mx");
        const Pen pen = m.cell(0, 0).pen;
        EXPECT_EQ(row_text(m, 0), "x");
        EXPECT_EQ(colour_text(pen.foreground), "default");
        EXPECT_EQ(colour_text(pen.background), "p16:4");
        EXPECT_EQ(colour_text(pen.underline_colour), "default");
        EXPECT_TRUE(pen.has(overline));
        EXPECT_TRUE(pen.has(italic));
        EXPECT_EQ(pen.underline, Underline::None);
        EXPECT_TRUE(m.at_ground());
    }
}

}  // namespace
