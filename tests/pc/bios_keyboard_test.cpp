// The machine's own keyboard handler (INT 09h): the flags at 0040:0017, the
// keystrokes it stores, and the store of INT 16h function 05h.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "pc/machine.hpp"
#include "pc/testing/scripted_source.hpp"

namespace {

// Feeds scan codes to a fresh machine one at a time and checks what its keyboard handler leaves
// behind: the flag byte, the stored keystrokes and the counts of acknowledgements and ended
// interrupts. Keystrokes are read by popping the buffer until it is empty, so a test drains once,
// after its last key or service call. Two tests fill the buffer with fifteen keystrokes, by key
// events or by INT 16h, and check that a sixteenth is not stored.
struct Bench {
    pc::testing::ScriptedSource script;
    // Built from script, so it must stay declared after it: members are initialised in declaration
    // order.
    pc::Machine pc{script};

    std::vector<pc::Keystroke> drain() {
        std::vector<pc::Keystroke> keys;
        while (!pc.keyboard_buffer().empty()) keys.push_back(pc.keyboard_buffer().pop());
        return keys;
    }
};

struct Case {
    const char* what;
    std::initializer_list<std::uint8_t> codes;
    std::uint8_t flags;
    std::initializer_list<pc::Keystroke> stored;
};

TEST(BiosKeyboardHandler, KeepsTheFlagsAndStoresKeystrokes) {
    const Case cases[] = {
        {"plain letter, released", {0x1E, 0x9E}, 0x00, {{0x1E, 'a'}}},
        {"left shift held", {0x2A, 0x1E}, 0x02, {{0x1E, 'A'}}},
        {"shift released first", {0x2A, 0xAA, 0x1E}, 0x00, {{0x1E, 'a'}}},
        {"right shift and 2", {0x36, 0x03}, 0x01, {{0x03, '@'}}},
        {"ctrl and a", {0x1D, 0x1E}, 0x04, {{0x1E, 0x01}}},
        {"alt and a: no character", {0x38, 0x1E}, 0x08, {{0x1E, 0x00}}},
        {"alt pressed and released", {0x38, 0xB8}, 0x00, {}},
        {"keypad enter", {0xE0, 0x1C}, 0x00, {{0x1C, 0x0D}}},
        {"grey up arrow", {0xE0, 0x48}, 0x00, {{0x48, 0xE0}}},
        {"keypad 7", {0x47}, 0x00, {{0x47, '7'}}},
        {"the fake shift of the cursor block", {0xE0, 0x2A}, 0x00, {}},
        {"a break code alone", {0x9E}, 0x00, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new machine for each case, so a shift left held does not leak into the next one and
        // both counts start afresh.
        Bench b;
        for (std::uint8_t code : c.codes) b.pc.key_event(code);
        EXPECT_EQ(b.pc.keyboard_flags(), c.flags);
        EXPECT_EQ(b.drain(), std::vector<pc::Keystroke>(c.stored));
        // Every code is acknowledged and its interrupt ended.
        EXPECT_EQ(b.pc.end_of_interrupt_count(), static_cast<int>(c.codes.size()));
        EXPECT_EQ(b.pc.keyboard_acknowledge_count(), static_cast<int>(c.codes.size()));
    }
}

TEST(BiosKeyboardHandler, FullBufferDropsFurtherKeys) {
    Bench b;
    for (int i = 0; i < 15; ++i) b.pc.key_event(0x10);  // q
    b.pc.key_event(0x1E);                               // a: no room
    std::vector<pc::Keystroke> keys = b.drain();
    ASSERT_EQ(keys.size(), 15u);
    EXPECT_EQ(keys.back().character, 'q');
    // The dropped key ends its interrupt as well: 15 + 1.
    EXPECT_EQ(b.pc.end_of_interrupt_count(), 16);
}

TEST(BiosKeyboardService, StoreIntoAFullBufferAnswersOneAndKeepsTheBuffer) {
    Bench b;
    pc::Registers regs;
    for (int i = 0; i < 15; ++i) {
        regs.ax = 0x0500;
        // CH holds the scan code 02h and CL the character: i = 0 gives 0261h ('a'), i = 14 gives
        // 026Fh ('o').
        regs.cx = static_cast<std::uint16_t>(0x0200 | ('a' + i));
        b.pc.interrupt(0x16, regs);
        EXPECT_EQ(regs.al(), 0);
    }
    regs.ax = 0x0500;
    regs.cx = 0x0231;
    b.pc.interrupt(0x16, regs);
    EXPECT_EQ(regs.al(), 1);

    std::vector<pc::Keystroke> keys = b.drain();
    ASSERT_EQ(keys.size(), 15u);
    // 'a' in front and 'o' at the back show that the refused '1' neither pushed out the oldest
    // keystroke nor replaced the newest.
    EXPECT_EQ(keys.front(), (pc::Keystroke{0x02, 'a', 0}));
    EXPECT_EQ(keys.back(), (pc::Keystroke{0x02, 'o', 0}));
}

}  // namespace
