// Key translation, the one-key buffer, the shift rule and the paste.
#include "screen/keyboard.hpp"

#include <gtest/gtest.h>

#include "startup/testing/state_bench.hpp"

namespace {

using Bench = testing_support::StateBench;

TEST(KeyTranslation, TableGivesTheCharacterOfEachMakeCode) {
    struct Case { std::uint8_t make; char character; };
    // '@' is the answer for a key that yields nothing, so it cannot be told from a character by
    // type, only by value. The table ends at 0x53, and a release code such as 0x82 (0x02 + 0x80)
    // falls beyond it.
    constexpr Case cases[] = {
        {0x01, 0x1B}, {0x02, '1'}, {0x0B, '0'}, {0x0C, '-'}, {0x0D, '='}, {0x0E, 0x08},
        {0x0F, 0x09}, {0x10, 'q'}, {0x1C, 0x0D}, {0x1E, 'a'}, {0x27, ':'}, {0x28, '\''},
        {0x2C, 'z'},  {0x33, ','}, {0x34, '.'}, {0x35, '/'}, {0x37, '*'}, {0x38, 0x0B},
        {0x39, ' '},  {0x47, '7'}, {0x48, '8'}, {0x4A, '-'}, {0x4E, '+'}, {0x52, '0'},
        {0x53, '.'},
        // keys that yield nothing: Ctrl, the shifts, backquote, backslash, Caps Lock, F1, F10
        {0x00, '@'}, {0x1D, '@'}, {0x2A, '@'}, {0x36, '@'}, {0x29, '@'}, {0x2B, '@'},
        {0x3A, '@'}, {0x3B, '@'}, {0x44, '@'}, {0x46, '@'},
        // break codes and codes beyond the table
        {0x54, '@'}, {0x57, '@'}, {0x82, '@'}, {0xE0, '@'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.make);
        EXPECT_EQ(translate_scan_code(c.make), c.character);
    }
}

// The rule works on the translated character, not on the key: 0x09 and 0x48 both translate to '8',
// so both become '*' with a shift held. Shifted 2 gives a real '@', which must not be taken for
// the '@' that translation returns for a dead key; the key is still delivered and read.
TEST(ReadKey, ShiftRuleChangesOnlyDigitsAndEquals) {
    struct Case { std::uint8_t make; bool shift; char read; };
    constexpr Case cases[] = {
        {0x09, false, '8'}, {0x09, true, '*'}, {0x03, true, '@'}, {0x0D, true, '+'},
        {0x0B, true, ')'},  {0x02, true, '!'}, {0x0A, true, '('}, {0x07, true, '^'},
        {0x06, true, '%'},  {0x1E, true, 'a'}, {0x0C, true, '-'},
        {0x48, true, '*'}, {0x50, true, '@'},  // the cursor keys read as keypad digits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.make);
        Bench b;
        b.state.keys.left_shift_down = c.shift;
        deliver_key(b.cx, c.make);
        std::optional<char> got = read_key(b.cx);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, c.read);
        // Reading has to empty the buffer, because in a foreground run a key still waiting would
        // block the next one.
        EXPECT_FALSE(b.state.keys.key_ready);
    }
}

// The same two keys, '1' then '2', go to both benches. The foreground keeps the first and the
// pop-up the last, so a change to deliver_key has to preserve both policies.
TEST(KeyDelivery, ForegroundDropsAKeyWhileOneWaitsAndPopupOverwrites) {
    Bench fg;
    deliver_key(fg.cx, 0x02);
    deliver_key(fg.cx, 0x03);
    EXPECT_EQ(read_key(fg.cx), '1');

    // The resident and pop-up flags are set together to make the bench a pop-up; with neither set
    // it behaves as a foreground run.
    Bench popup;
    popup.state.settings.resident = true;
    popup.state.residency.popup_active = true;
    deliver_key(popup.cx, 0x02);
    deliver_key(popup.cx, 0x03);
    EXPECT_EQ(read_key(popup.cx), '2');
}

// The dead key is dropped on delivery, so a reader never receives its '@' as input.
TEST(KeyDelivery, KeyThatYieldsNothingLeavesTheBufferEmpty) {
    Bench b;
    deliver_key(b.cx, 0x3B);  // F1
    EXPECT_FALSE(b.state.keys.key_ready);
    // A foreground read then waits, and the script has nothing more.
    EXPECT_EQ(read_key(b.cx), std::nullopt);
}

// Takes the keystrokes out oldest first, so the text comes back in typing order. The buffer is
// empty afterwards, and a second call would return an empty string. Each keystroke carries scan
// code 0x02, whatever its character.
std::string typed(pc::Machine& pc) {
    std::string text;
    while (!pc.keyboard_buffer().empty()) {
        pc::Keystroke k = pc.keyboard_buffer().pop();
        EXPECT_EQ(k.scan_code, 0x02);
        text.push_back(static_cast<char>(k.character));
    }
    return text;
}

TEST(PasteText, FloatExponentLosesOnlyALeadingZeroAndProgrammersTextIsTypedWhole) {
    struct Case { ActiveCalculator calculator; const char* text; const char* typed; };
    constexpr Case cases[] = {
        {ActiveCalculator::Float, "-1.5e+015", "-1.5e+15"},
        {ActiveCalculator::Float, "2.5e-007", "2.5e-07"},
        {ActiveCalculator::Float, "1.e+100", "1.e+100"},        // every digit is significant
        {ActiveCalculator::Float, "-1.5e-100", "-1.5e-100"},
        {ActiveCalculator::Float, "1.e+300", "1.e+300"},
        {ActiveCalculator::Float, "12+34", "12+34"},
        {ActiveCalculator::Float, "-0.5", "-0.5"},             // a leading sign keeps its zero
        {ActiveCalculator::Float, "2.5e-003", "2.5e-03"},
        {ActiveCalculator::Programmers, "-1,234", "-1,234"},
        {ActiveCalculator::Programmers, "ff-01", "ff-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Bench b;
        b.state.settings.resident = true;
        b.state.residency.popup_active = true;
        b.state.activation.active_calculator = c.calculator;
        paste_text(b.cx, c.text);
        EXPECT_EQ(typed(b.pc), c.typed);
        EXPECT_FALSE(b.state.residency.popup_active);
        EXPECT_EQ(b.state.activation.message, ErrorCode::None);
    }
}

TEST(PasteText, ForegroundRunTypesNothingAndSaysSo) {
    Bench b;
    paste_text(b.cx, "42");
    EXPECT_TRUE(b.pc.keyboard_buffer().empty());
    EXPECT_EQ(b.state.activation.message, ErrorCode::OnlyInTsrMode);
}

// Nothing takes keys out during the paste, so fifteen of the twenty stay and five are lost. The
// pop-up has to close even then, and the paste must not wait for room.
TEST(PasteText, FullKeyboardBufferLosesTheRestAndStillCloses) {
    Bench b;
    b.state.settings.resident = true;
    b.state.residency.popup_active = true;
    paste_text(b.cx, "11111111111111111111");  // twenty characters into fifteen places
    EXPECT_EQ(b.pc.keyboard_buffer().size(), pc::KeyboardBuffer::capacity);
    EXPECT_FALSE(b.state.residency.popup_active);
}

}  // namespace
