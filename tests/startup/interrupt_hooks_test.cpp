// The keyboard handler's paths, the video hook's wait, the multiplex answers and
// the vectors installed and put back.
#include "startup/interrupt_hooks.hpp"

#include <gtest/gtest.h>

#include "startup/testing/state_bench.hpp"

namespace {

// A bench with the interrupt handlers installed on its machine. The column count goes to both the
// machine and the state so that the two agree, and the settings are in place before install_hooks
// runs.
struct Hooked : testing_support::StateBench {
    explicit Hooked(bool resident, int columns = 80) : StateBench(columns) {
        state.settings.resident = resident;
        state.screen.screen_columns = static_cast<std::uint8_t>(columns);
        install_hooks(cx);
    }

    // Takes raw scan codes: a release is the press code plus 0x80, so 0x02, 0x82 is the 1 key down
    // and up, and 0x38, 0xB8 is ALT down and up.
    void keys(std::initializer_list<std::uint8_t> codes) {
        for (std::uint8_t c : codes) pc.key_event(c);
    }
    // ALT as the BIOS sees it, which is kept apart from the handler's own keys.alt_down; the tests
    // compare both because a code may reach one and not the other.
    bool bios_alt() const { return pc.keyboard_flags() & pc::keyboard_flag::alt; }
};

// ALT is recorded in both places, while the digit goes to the one-key buffer alone. The release
// must reach the BIOS as well, or it would go on believing that ALT is held.
TEST(ForegroundKeyboard, AltReachesTheBiosAndKeysWaitInTheOneKeyBuffer) {
    Hooked h(false);
    h.keys({0x38});
    EXPECT_TRUE(h.state.keys.alt_down);
    EXPECT_TRUE(h.bios_alt());
    h.keys({0x02, 0x82});
    EXPECT_TRUE(h.state.keys.key_ready);
    EXPECT_EQ(h.state.keys.pending_key, '1');
    h.keys({0xB8});
    EXPECT_FALSE(h.state.keys.alt_down);
    EXPECT_FALSE(h.bios_alt());
    EXPECT_TRUE(h.pc.keyboard_buffer().empty());  // the digit was swallowed
}

TEST(ForegroundKeyboard, KeyArrivingWhileOneWaitsIsDroppedAndEveryCodeIsAcknowledged) {
    Hooked h(false);
    // The end-of-interrupt count is measured from here. The four codes are two presses and two
    // releases; the second press is dropped as a key but still acknowledged, since an interrupt
    // left unacknowledged would hold back the keyboard.
    int acknowledged = h.pc.end_of_interrupt_count();
    h.keys({0x02, 0x82, 0x03, 0x83});
    EXPECT_EQ(h.state.keys.pending_key, '1');
    EXPECT_EQ(h.pc.end_of_interrupt_count() - acknowledged, 4);
    EXPECT_EQ(h.pc.keyboard_acknowledge_count(), 4);
}

// The two shifts have a flag each: with both held, releasing the left one (0xAA) must leave the
// right one set.
TEST(ForegroundKeyboard, ShiftsAreTrackedForTheShiftRule) {
    Hooked h(false);
    h.keys({0x2A});
    EXPECT_TRUE(h.state.keys.left_shift_down);
    h.keys({0x36, 0xAA});
    EXPECT_FALSE(h.state.keys.left_shift_down);
    EXPECT_TRUE(h.state.keys.right_shift_down);
}

// While the countdown is not zero the handler keeps nothing for itself. The press puts '1' into
// the BIOS buffer and the release adds no character, hence a size of 1.
TEST(ForegroundKeyboard, StatusCountdownPassesEveryCodeToTheBios) {
    Hooked h(false);
    h.state.residency.status_countdown = 10;
    h.keys({0x02, 0x82});
    EXPECT_FALSE(h.state.keys.key_ready);
    ASSERT_EQ(h.pc.keyboard_buffer().size(), 1);
    EXPECT_EQ(h.pc.keyboard_buffer().front().character, '1');
}

TEST(HotKey, OpensOnlyWithAltAndNoShiftNoCtrlNoVideoCallAndAFittingScreen) {
    struct Case {
        const char* name;
        std::initializer_list<std::uint8_t> codes;
        int columns;
        std::uint8_t video_nesting;
        bool opens;
    };
    // video_nesting counts up from 0xFF, which means no video call is running, so 0x00 is one call
    // in progress. The right ALT sends the prefix 0xE0 before 0x38, and the handler has to see
    // past it.
    const Case cases[] = {
        {"ALT-1", {0x38, 0x02}, 80, 0xFF, true},
        {"right ALT-1", {0xE0, 0x38, 0x02}, 80, 0xFF, true},
        {"132 columns", {0x38, 0x02}, 132, 0xFF, true},
        {"1 without ALT", {0x02}, 80, 0xFF, false},
        {"ALT-2", {0x38, 0x03}, 80, 0xFF, false},
        {"SHIFT-ALT-1", {0x2A, 0x38, 0x02}, 80, 0xFF, false},
        {"CTRL-ALT-1", {0x1D, 0x38, 0x02}, 80, 0xFF, false},
        {"40 columns", {0x38, 0x02}, 40, 0xFF, false},
        {"during a video call", {0x38, 0x02}, 80, 0x00, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hooked h(true, c.columns);
        h.state.residency.video_nesting = c.video_nesting;
        h.keys(c.codes);
        // An opening hot key is swallowed and leaves the application's buffer empty; in the other
        // cases the 1 or 2 key lands there.
        EXPECT_EQ(h.state.residency.popup_active, c.opens);
        // A key that did not open the window went on to the application.
        EXPECT_EQ(h.pc.keyboard_buffer().empty(), c.opens);
    }
}

// Opening puts the colours back from the settings by adapter, closes a help left
// open and forgets the shifts of the last pop-up.
TEST(HotKey, OpeningPutsTheColoursBackClosesHelpAndClearsTheShifts) {
    struct Case {
        const char* name;
        bool monochrome_adapter;
        bool monochrome_option;
        Attribute window, curtain;
    };
    const Case cases[] = {
        {"colour adapter", false, false, 0x4E, 0x2E},   // background 4 x 16 + foreground 14; the option curtain
        {"monochrome adapter", true, false, 0x07, 0x07},
        {"colour adapter with /M", false, true, 0x35, 0x53},  // left as they were
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hooked h(true);
        // The adapter is chosen after the hooks are installed, so the check on colour_adapter
        // below passes for both kinds only if opening the window looks at the machine again.
        h.pc.set_monochrome(c.monochrome_adapter);
        Settings& set = h.state.settings;
        set.background_colour = 4;
        set.foreground_colour = 14;
        set.option_curtain_attribute = 0x2E;
        set.monochrome = c.monochrome_option;
        // The starting colours differ from those expected in the first two cases, so a colour that
        // was not restored shows up. In the /M case they are the expected values themselves.
        h.state.screen.window_attribute = 0x35;   // as formula functions left them
        h.state.screen.curtain_attribute = 0x53;
        h.state.help.help_shown = true;
        // These flags are leftovers, and they do not stop the hot key, although a SHIFT really
        // held does in the test before. The hot key check must not rely on them, or a stale flag
        // would keep the window from opening.
        h.state.keys.left_shift_down = h.state.keys.right_shift_down = true;
        h.keys({0x38, 0x02});
        ASSERT_TRUE(h.state.residency.popup_active);
        EXPECT_EQ(h.state.screen.window_attribute, c.window);
        EXPECT_EQ(h.state.screen.curtain_attribute, c.curtain);
        EXPECT_EQ(h.pc.cell_attribute(10, 5), c.window);  // the calculator drawn in them
        EXPECT_EQ(h.state.screen.colour_adapter, !c.monochrome_adapter);
        EXPECT_FALSE(h.state.help.help_shown);
        EXPECT_FALSE(h.state.keys.left_shift_down);
        EXPECT_FALSE(h.state.keys.right_shift_down);
    }
}

// Cell 0 lies outside the window, so the test overwrites it by hand: 'A' is on the screen at
// opening, 'W' replaces it, and ESC must bring back 'A'. The saved screen therefore covers more
// than the window's own rectangle.
TEST(HotKey, EscClosesThePopupAndPutsTheScreenBack) {
    Hooked h(true);
    h.pc.write_byte(pc::colour_text_segment, 0, 'A');
    h.keys({0x38, 0x02, 0x82});
    ASSERT_TRUE(h.state.residency.popup_active);
    h.pc.write_byte(pc::colour_text_segment, 0, 'W');  // the window drew over the cell
    h.keys({0xB8});
    EXPECT_FALSE(h.bios_alt());  // the release of the hot key's ALT reached the BIOS
    h.keys({0x01});
    EXPECT_FALSE(h.state.residency.popup_active);
    EXPECT_EQ(h.pc.read_byte(pc::colour_text_segment, 0), 'A');
}

TEST(VideoHook, ApplicationWritingWhileThePopupIsOpenWaitsUntilItCloses) {
    Hooked h(true);
    h.keys({0x38, 0x02, 0x82, 0xB8});
    ASSERT_TRUE(h.state.residency.popup_active);
    // ESC has to be queued before the interrupt, because the call below does not return until the
    // window has closed. The waiting call then goes through exactly once, and the nesting count is
    // back at 0xFF, so the hot key can open the window again.
    h.script.key(0x01);  // ESC, which arrives while the application waits
    pc::Registers regs;
    regs.ax = 0x0E41;
    h.pc.interrupt(0x10, regs);
    EXPECT_FALSE(h.state.residency.popup_active);
    EXPECT_EQ(h.pc.video_call_count(), 1);
    EXPECT_EQ(h.state.residency.video_nesting, 0xFF);
}

// The answer to the install check comes back in AX, with the check value repeated in BX and CX
// untouched. An unrelated function number must come back unchanged, since other programs share
// this interrupt.
TEST(Multiplex, AnswersTheInstallCheckAndPassesOtherCallsOn) {
    Hooked h(true);
    pc::Registers check;
    check.ax = install_check;
    check.cx = 0x1234;
    h.pc.interrupt(0x2F, check);
    EXPECT_EQ(check.ax, install_answer);
    EXPECT_EQ(check.bx, install_check);
    EXPECT_EQ(check.cx, 0x1234);

    pc::Registers other;
    other.ax = 0x1600;
    h.pc.interrupt(0x2F, other);
    EXPECT_EQ(other.ax, 0x1600);
}

// Stands for another program's handler hooked in after ours. self points to the vector it
// replaced, which must outlive the hook; here that is a local of the test.
void foreign_keyboard(pc::Machine& pc, pc::Registers& regs, void* self) {
    pc.pass_on(*static_cast<pc::Vector*>(self), regs);
}

TEST(Multiplex, UnloadsOnlyWhileAllFourVectorsAreStillOurs) {
    Hooked h(true);
    // The handlers found at installation. A successful unload has to leave the machine's vectors
    // equal to these.
    HookedVectors before = h.state.residency.previous_handlers;
    pc::Vector ours = h.pc.get_vector(0x09);
    // With one vector taken over, unloading would either cut off the foreign handler or leave it
    // passing keys to a copy that is gone. The request is refused with AX 0, BX gives the copy's
    // segment, and the hooks stay.
    h.pc.set_vector(0x09, {foreign_keyboard, &ours});

    pc::Registers refused;
    refused.ax = unload_request;
    h.pc.interrupt(0x2F, refused);
    EXPECT_EQ(refused.ax, 0);
    EXPECT_EQ(refused.bx, pc::psp_segment);
    EXPECT_TRUE(h.state.residency.hooks_installed);
    // The hot key still opens the copy through the foreign handler.
    h.keys({0x38, 0x02});
    EXPECT_TRUE(h.state.residency.popup_active);
    // Releases both keys and closes the window with ESC; an open window would be a second reason
    // to refuse the unload below.
    h.keys({0x82, 0xB8, 0x01});

    // Puts our handler back on top, so all four vectors are ours again and the same request now
    // succeeds with AX 1.
    h.pc.set_vector(0x09, ours);
    pc::Registers removed;
    removed.ax = unload_request;
    h.pc.interrupt(0x2F, removed);
    EXPECT_EQ(removed.ax, 1);
    EXPECT_EQ(read_hooked_vectors(h.pc), before);
    EXPECT_FALSE(h.state.residency.hooks_installed);
}

// Another copy can ask while the window is open (its program was started before
// the hot key): the copy stays, hooked, with its window, until it has closed.
TEST(Multiplex, DoesNotUnloadWhileTheWindowIsOpen) {
    Hooked h(true);
    h.keys({0x38, 0x02, 0x82, 0xB8});
    ASSERT_TRUE(h.state.residency.popup_active);
    // No vector has been taken over here, so the open window alone accounts for the refusal. The
    // refused request must leave nothing half undone, because ESC still has to work through the
    // hooks.
    pc::Registers refused;
    refused.ax = unload_request;
    h.pc.interrupt(0x2F, refused);
    EXPECT_EQ(refused.ax, 0);
    EXPECT_TRUE(h.state.residency.hooks_installed);
    EXPECT_TRUE(h.state.residency.popup_active);

    h.keys({0x01});
    ASSERT_FALSE(h.state.residency.popup_active);
    pc::Registers removed;
    removed.ax = unload_request;
    h.pc.interrupt(0x2F, removed);
    EXPECT_EQ(removed.ax, 1);
}

}  // namespace
