// The float calculator in a resident pop-up: drawn over the application's screen,
// which it puts back under the window when it is redrawn or left.
#include <gtest/gtest.h>

#include "floatcalc/float_run.hpp"
#include "pc/machine.hpp"

namespace {

constexpr std::uint8_t application_character = 'a';

// A resident copy started in the float calculator over an application screen of
// 'a's; keys then go through its keyboard handler as in a pop-up.
class FloatPopup {
public:
    FloatPopup() : m_run({"/R", "/X", "/Q"}, {.residency_available = true}) {
        for (int row = 0; row < pc::text_rows; ++row) {
            for (int column = 0; column < 80; ++column) {
                std::uint16_t offset = static_cast<std::uint16_t>(2 * (row * 80 + column));
                m_run.pc().write_byte(pc::colour_text_segment, offset, application_character);
                m_run.pc().write_byte(pc::colour_text_segment, offset + 1, 0x07);
            }
        }
    }
    void type(const char* keys) {
        testing_support::script_keys(m_run.script(), keys);
        m_run.pc().run_until([this] { return m_run.script().empty(); });
    }
    testing_support::ForegroundRun& run() { return m_run; }

private:
    testing_support::ForegroundRun m_run;
};

}  // namespace

TEST(FloatPopup, StandsOnTheApplicationScreenWithoutCurtainOrShadow) {
    FloatPopup popup;
    popup.type("<alt-1>");
    auto& run = popup.run();
    ASSERT_TRUE(run.state().residency.popup_active);
    EXPECT_EQ(run.text_at(31, 5, 18), " FLOAT CALCULATOR ");
    EXPECT_EQ(run.character_at(0, 0), application_character);
    EXPECT_EQ(run.character_at(71, 6), application_character);  // no shadow
    EXPECT_EQ(run.attribute_at(71, 6), 0x07);
}

TEST(FloatPopup, MovingPutsTheApplicationBackUnderTheOldPlace) {
    FloatPopup popup;
    popup.type("<alt-1>2+3\r<alt-2>");
    auto& run = popup.run();
    EXPECT_EQ(run.text_at(31, 6, 18), " FLOAT CALCULATOR ");
    EXPECT_EQ(run.character_at(31, 5), application_character);
    EXPECT_EQ(run.text_at(29, 13, 2), "5 ");
}

TEST(FloatPopup, AltKTypesTheAnswerAndCloses) {
    FloatPopup popup;
    popup.type("<alt-1>1e+15*(neg(1.5))\r<alt-k>");
    auto& run = popup.run();
    EXPECT_FALSE(run.state().residency.popup_active);
    EXPECT_EQ(run.character_at(31, 5), application_character);
    // The answer -1.5e+015 is typed with the exponent's first digit skipped.
    std::string typed;
    while (!run.pc().keyboard_buffer().empty()) typed += run.pc().keyboard_buffer().pop().character;
    EXPECT_EQ(typed, "-1.5e+15");
}

TEST(FloatPopup, AltFFromTheMemoryWindowPutsTheApplicationBack) {
    FloatPopup popup;
    popup.type("<alt-1><alt-m><alt-f>");
    auto& run = popup.run();
    EXPECT_EQ(run.text_at(28, 0, 25), " PROGRAMMERS' CALCULATOR ");
    EXPECT_EQ(run.character_at(0, 20), application_character);
}
