// Where the programmers' calculator draws its texts and in which colours, in a
// foreground run and in a pop-up.
#include <gtest/gtest.h>

#include "programmer/programmer.hpp"
#include "programmer_view.hpp"

namespace {

using testing_support::ForegroundRun;

constexpr std::uint8_t window_colour = 0x17;
constexpr std::uint8_t inverse = 0x71;    // nibbles exchanged, blink off
constexpr std::uint8_t message = 0xF1;    // (17h >> 4) | 80h | ((17h & 7) << 4)
constexpr std::uint8_t cursor = 0x97;     // 17h | 80h
constexpr std::uint8_t shadow = 0x07;
constexpr char curtain = '\xB0';

constexpr const char* key_bar = "ALT-F\xAF" "FLOATING POINT  ALT-M\xAF" "MEMORIES  ALT-H\xAF" "HELP   ESC\xAF" "EXIT";

TEST(ProgrammerScreen, TextsStandWhereTheStartWindowPutsThem) {
    ForegroundRun run;
    run.type("x1f");
    EXPECT_EQ(run.text_at(28, 5, 25), " PROGRAMMERS' CALCULATOR ");
    EXPECT_EQ(run.attribute_at(28, 5), inverse);
    EXPECT_EQ(run.text_at(30, 6, 38), "+ - * \xF6 %  Not And nanD Or Xor noR nEg");
    EXPECT_EQ(run.text_at(65, 6, 3), "nEg");
    EXPECT_EQ(run.text_at(41, 7, 17), "Str rcL rol< ror>");
    EXPECT_EQ(run.text_at(13, 8, 13), "Entry Line : ");
    EXPECT_EQ(run.text_at(26, 8, 5), "x1f\xDC ");
    EXPECT_EQ(run.text_at(13, 9, 15), "Decimal    : 31");
    EXPECT_EQ(run.text_at(13, 10, 15), "Octal  [o] : 37");
    EXPECT_EQ(run.text_at(13, 11, 15), "Hex    [x] : 1f");
    EXPECT_EQ(run.text_at(13, 12, 18), "Binary [l] : 11111");
    EXPECT_EQ(run.text_at(11, 14, 59), key_bar);
    EXPECT_EQ(run.attribute_at(11, 14), inverse);
    EXPECT_EQ(run.attribute_at(69, 14), inverse);
    EXPECT_EQ(run.attribute_at(70, 14), window_colour);   // the frame
}

TEST(ProgrammerScreen, CursorBlinksAndHighlightsUseTheMessageColour) {
    ForegroundRun run;
    run.type("12");
    EXPECT_EQ(run.attribute_at(27, 8), window_colour);
    EXPECT_EQ(run.attribute_at(28, 8), cursor);
    EXPECT_EQ(run.attribute_at(29, 8), window_colour);

    run.type("/");
    EXPECT_EQ(run.character_at(36, 6), 0xF6);   // the division sign, lit
    EXPECT_EQ(run.attribute_at(36, 6), message);
    EXPECT_EQ(run.attribute_at(34, 6), window_colour);

    run.type("0\r");
    EXPECT_EQ(run.message_line(), "DIVIDE BY 0 ERROR");
    EXPECT_EQ(run.attribute_at(13, 7), message);
    EXPECT_EQ(run.attribute_at(36, 6), window_colour);  // ENTER left no name lit
}

TEST(ProgrammerScreen, ForegroundWindowCastsAShadowOnTheCurtain) {
    ForegroundRun run;
    EXPECT_EQ(run.character_at(0, 0), static_cast<std::uint8_t>(curtain));
    EXPECT_EQ(run.character_at(71, 6), ' ');
    EXPECT_EQ(run.attribute_at(71, 6), shadow);
    EXPECT_EQ(run.attribute_at(72, 16), shadow);
    EXPECT_EQ(run.character_at(73, 6), static_cast<std::uint8_t>(curtain));
}

// In a pop-up the window stands on the application's screen: no curtain, no shadow.
TEST(ProgrammerScreen, PopupDrawsNoCurtainAndNoShadow) {
    ForegroundRun run;
    ResidentState& s = run.state();
    s.settings.resident = true;
    s.residency.popup_active = true;
    Context cx = run.context();
    // The application's screen: the shade character everywhere but one cell.
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            cx.pc.write_byte(0xB800, static_cast<std::uint16_t>(2 * (row * 80 + column)), 0xB0);
            cx.pc.write_byte(0xB800, static_cast<std::uint16_t>(2 * (row * 80 + column) + 1), 0x30);
        }
    }
    cx.pc.write_byte(0xB800, 0, 'A');
    redraw_programmer(cx);
    EXPECT_EQ(run.character_at(0, 0), 'A');
    EXPECT_EQ(run.character_at(71, 6), 0xB0);
    EXPECT_EQ(run.attribute_at(71, 6), 0x30);
    EXPECT_EQ(run.text_at(28, 5, 25), " PROGRAMMERS' CALCULATOR ");
}

// A full redraw brings back the entry line and the highlight; a waiting store's mark
// comes back plain.
TEST(ProgrammerScreen, RedrawShowsEntryLineAndHighlight) {
    ForegroundRun run;
    run.type("12+<alt-e>3");
    Context cx = run.context();
    draw_programmer_screen(cx);
    EXPECT_EQ(programmer_view::highlighted(run), "");
    redraw_programmer(cx);
    EXPECT_EQ(programmer_view::entry_field(run), "3\xDC");
    EXPECT_EQ(programmer_view::value_line(run, EntryMode::Decimal), "-3");
    EXPECT_EQ(programmer_view::highlighted(run), "nEg");   // only the last of the marks

    run.type("\b<alt-s>");
    redraw_programmer(cx);
    EXPECT_EQ(run.attribute_at(41, 7), window_colour);
}

}  // namespace
