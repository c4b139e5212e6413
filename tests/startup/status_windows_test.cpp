// The status windows, their three-second wait, and the start-up roads that show
// them: /D with and without a resident copy, already loaded, installed.
#include "startup/status_windows.hpp"

#include <gtest/gtest.h>

#include "pc/bios_handlers.hpp"
#include "startup/interrupt_hooks.hpp"
#include "startup/machine_bench.hpp"

namespace {

using startup_testing::MachineBench;

// The shade of the curtain and the solid block of the frame, compared as character codes.
constexpr std::uint8_t curtain = 0xB0, full = 0xDB;

// Counts the ticks that reach the machine's own handler, under whatever chain.
struct TickCounter {
    // The vector found before the counter was put in; each tick is handed on to it.
    pc::Vector previous;
    int ticks = 0;
};
// The vector's data pointer arrives as self and leads back to the counter. Passing the tick on
// keeps the handlers underneath working.
void counting_tick(pc::Machine& pc, pc::Registers& regs, void* self) {
    auto& counter = *static_cast<TickCounter*>(self);
    ++counter.ticks;
    pc.pass_on(counter.previous, regs);
}

// Three seconds are counted as 3 * 18 = 54 ticks, the PC timer giving about 18 a second.
TEST(WaitStatus, EndsAfter54TicksAndPutsTheTickVectorBack) {
    MachineBench b;
    // The old vector has to be read before the counting one replaces it, or the counter would pass
    // ticks to itself.
    TickCounter counter{b.pc.get_vector(0x1C)};
    pc::Vector counting{counting_tick, &counter};
    b.pc.set_vector(0x1C, counting);
    std::uint8_t left_after_53 = 0;
    b.script.ticks(53);
    // Looks at the countdown between two ticks: 54 - 53 leaves 1, so the wait must still be going
    // on.
    b.script.action([&](pc::Machine&) { left_after_53 = b.state.residency.status_countdown; });
    b.script.ticks(1);
    // Placed behind the last tick as a tripwire. It must still be in the script afterwards, which
    // the pending count of 1 confirms.
    b.script.action([](pc::Machine&) { ADD_FAILURE() << "the wait went on past 54 ticks"; });

    wait_status(b.cx, 3);
    EXPECT_EQ(left_after_53, 1);
    EXPECT_EQ(counter.ticks, 54);  // every tick was passed on
    EXPECT_EQ(b.script.pending(), 1u);
    EXPECT_EQ(b.state.residency.status_countdown, 0);
    // What comes back is the vector the wait found, here the counter, and not the machine's
    // default handler.
    EXPECT_EQ(b.pc.get_vector(0x1C), counting);
}

TEST(WaitStatus, AKeyEndsItAndIsTaken) {
    MachineBench b;
    b.script.ticks(5);
    b.script.type_character('x');
    b.script.ticks(100);
    wait_status(b.cx, 3);
    EXPECT_TRUE(b.pc.keyboard_buffer().empty());
    // One release and 100 ticks make 101: the wait stopped at the press and drew nothing more from
    // the script.
    EXPECT_EQ(b.script.pending(), 101u);  // the key's release and the ticks
    EXPECT_EQ(b.state.residency.status_countdown, 0);
}

TEST(WaitStatus, AltEndsIt) {
    MachineBench b;
    b.script.ticks(5);
    // Sets the state's flag directly, without a key event, so the keyboard buffer plays no part in
    // ending this wait.
    b.script.action([&](pc::Machine&) { b.state.keys.alt_down = true; });
    b.script.ticks(100);
    wait_status(b.cx, 3);
    EXPECT_EQ(b.script.pending(), 100u);
    EXPECT_EQ(b.state.residency.status_countdown, 0);
}

TEST(WaitStatus, EventsEndingEndIt) {
    MachineBench b;
    // The script runs dry with 44 of the 54 ticks still to come. The wait must return all the
    // same, with the countdown cleared and the tick vector back in place.
    b.script.ticks(10);
    wait_status(b.cx, 3);
    EXPECT_EQ(b.state.residency.status_countdown, 0);
    EXPECT_EQ(b.pc.get_vector(0x1C), (pc::Vector{pc::bios_user_tick, nullptr}));
}

TEST(WaitStatus, WithTheHooksInstalledTheirTickCountsAndKeysReachTheBios) {
    MachineBench b;
    install_hooks(b.cx);
    // Read after the hooks are in, so that the comparison after the wait shows they survived it.
    const HookedVectors ours = read_hooked_vectors(b.pc);
    b.script.ticks(54);
    b.script.action([](pc::Machine&) { ADD_FAILURE() << "the wait went on past 54 ticks"; });
    wait_status(b.cx, 3);
    // Each tick counts once even with the hooks in place. Counted twice, the wait would be over
    // after 27 ticks and leave 28 entries in the script.
    EXPECT_EQ(b.script.pending(), 1u);
    EXPECT_EQ(read_hooked_vectors(b.pc), ours);

    // A second bench, because the first still has its failing action at the head of the script.
    MachineBench k;
    install_hooks(k.cx);
    k.script.type_character('7');
    k.script.ticks(100);
    wait_status(k.cx, 3);
    // Had the hook kept the key for the calculator, key_ready would be set. It went to the BIOS
    // buffer instead, and the wait took it from there.
    EXPECT_FALSE(k.state.keys.key_ready);  // the handler passed the key on untouched
    EXPECT_TRUE(k.pc.keyboard_buffer().empty());
    EXPECT_EQ(k.script.pending(), 101u);
}

// What a status window shows, read while it waits.
struct Seen {
    // These values are gathered by a scripted action during the wait, because the window has been
    // taken down by the time start_up returns.
    std::string text;
    Attribute text_attribute = 0;
    std::uint8_t corners[4] = {};
    std::string title;
    Attribute title_attribute = 0;
    std::uint8_t outside = 0;  // far from the window: the curtain
    Attribute outside_attribute = 0;
    // Set when the action runs. It tells a window that was looked at from one that did not wait at
    // all.
    bool shown = false;
};

// Columns and rows count from zero and the edges belong to the window: the four corner cells carry
// the frame's block character.
struct Frame {
    int left, top, right, bottom;
    int title_column;  // where " STATUS WINDOW " starts
};

// Puts the look into the script at the current place, so it has to be called before the start and
// before any key meant to end the wait. The action holds references to the bench and to seen,
// which must both live until it has run; the positions are copied.
void look_at(MachineBench& b, Seen& seen, Frame f, int column, int row, int length) {
    b.script.action([&b, &seen, f, column, row, length](pc::Machine&) {
        seen.shown = true;
        seen.text = b.text(column, row, length);
        seen.text_attribute = b.attr(column, row);
        seen.corners[0] = b.pc.cell_character(f.left, f.top);
        seen.corners[1] = b.pc.cell_character(f.right, f.top);
        seen.corners[2] = b.pc.cell_character(f.right, f.bottom);
        seen.corners[3] = b.pc.cell_character(f.left, f.bottom);
        // The title " STATUS WINDOW " is 15 characters long with its two outer blanks.
        seen.title = b.text(f.title_column, f.top, 15);
        seen.title_attribute = b.attr(f.title_column, f.top);
        // The lower left cell of the screen lies clear of all the frames used in these tests.
        seen.outside = b.pc.cell_character(0, 24);
        seen.outside_attribute = b.attr(0, 24);
    });
}

// The title is in the inverse of the window's attribute.
void expect_status_window(const Seen& seen, const char* text, Attribute attribute, Attribute title_attribute) {
    // The assertion leaves just this helper when no window was seen, so the empty defaults are not
    // compared; the calling test goes on.
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.text, text);
    EXPECT_EQ(seen.text_attribute, attribute);
    for (std::uint8_t corner : seen.corners) EXPECT_EQ(corner, full);
    EXPECT_EQ(seen.title, " STATUS WINDOW ");
    EXPECT_EQ(seen.title_attribute, title_attribute);
    EXPECT_EQ(seen.outside, curtain);
}

TEST(UnloadOption, NothingResidentShowsNotFoundInGreyAndRestoresTheScreen) {
    MachineBench b;
    b.fill_application_screen();
    Seen seen;
    look_at(b, seen, {25, 8, 56, 12, 33}, 27, 10, 29);
    std::uint8_t shadow = 0;
    Attribute shadow_attribute = 0;
    // Runs after the look, within the same wait. Column 57 is one past the right edge and row 9
    // one below the top, where the shadow must have replaced both the curtain and the
    // application's letter.
    b.script.action([&](pc::Machine& pc) {
        shadow = pc.cell_character(57, 9);
        shadow_attribute = pc.cell_attribute(57, 9);
    });

    // No ticks or keys are scripted, so the wait ends as soon as both actions have run.
    EXPECT_EQ(b.start({"/D"}), 0);
    expect_status_window(seen, "TALLYPOP NOT FOUND IN MEMORY ", 0x07, 0x70);
    EXPECT_EQ(seen.outside_attribute, 0x07);
    EXPECT_EQ(shadow, ' ');
    EXPECT_EQ(shadow_attribute, 0x07);
    EXPECT_TRUE(b.shows_application_screen());
    EXPECT_EQ(b.pc.freed_block_count(), 0);
    EXPECT_FALSE(b.state.residency.hooks_installed);
}

// A resident copy loaded on the machine, as /R leaves it.
struct WithResidentCopy {
    // EXPECT rather than ASSERT, because GoogleTest's fatal assertions cannot be used in a
    // constructor. /Q keeps the loading free of a window and a wait.
    WithResidentCopy() {
        resident.pc.set_residency_available(true);
        EXPECT_EQ(resident.start({"/R", "/Q"}), 0);
    }
    MachineBench resident;
    // A second start of the program has a state of its own but meets the same machine, with the
    // vectors and memory the resident copy left there.
    Context second_copy(ResidentState& state) { return Context{state, resident.pc}; }
};

// Like MachineBench::start, but with the context of a second copy in place of the bench's own.
std::optional<int> start_second(Context cx, std::initializer_list<const char*> args) {
    std::vector<const char*> argv = MachineBench::arguments(args);
    return start_up(cx, static_cast<int>(argv.size()), argv.data());
}

TEST(UnloadOption, ResidentCopyIsUnhookedAndItsBlocksFreed) {
    WithResidentCopy w;
    MachineBench& b = w.resident;
    ResidentState second{};
    Seen seen;
    look_at(b, seen, {17, 8, 62, 12, 32}, 19, 10, 42);

    EXPECT_EQ(start_second(w.second_copy(second), {"/D"}), 0);
    expect_status_window(seen, "TALLYPOP SUCCESSFULLY REMOVED FROM MEMORY ", 0x07, 0x70);
    // Two blocks, the program's and its environment's.
    EXPECT_EQ(b.pc.freed_block_count(), 2);
    EXPECT_EQ(b.pc.last_freed_block(), pc::environment_segment);  // the environment after the program
    EXPECT_EQ(b.pc.get_vector(0x09), (pc::Vector{pc::bios_keyboard_handler, nullptr}));
    EXPECT_EQ(b.pc.get_vector(0x2F), (pc::Vector{pc::dos_multiplex, nullptr}));

    // Loading again now meets no copy.
    ResidentState third{};
    Seen installed;
    // This frame is one row taller than the others, to hold the line that names the hot key.
    look_at(b, installed, {20, 8, 60, 13, 33}, 22, 10, 35);
    EXPECT_EQ(start_second(w.second_copy(third), {"/R"}), 0);
    // The window after loading uses the option colours, 0x17 with its title in 0x71, while the
    // windows about removal are grey.
    expect_status_window(installed, "  TALLYPOP PROGRAM LOADED IN MEMORY", 0x17, 0x71);
}

// Stands for another program that took the keyboard interrupt after the resident copy. Its data
// pointer leads to the vector it covered, and keys are passed on to that.
void foreign_keyboard(pc::Machine& pc, pc::Registers& regs, void* self) {
    pc.pass_on(*static_cast<pc::Vector*>(self), regs);
}

TEST(UnloadOption, CopyHookedOverCannotBeRemovedAndStaysWorking) {
    WithResidentCopy w;
    MachineBench& b = w.resident;
    // Serves twice: the foreign handler passes keys on through it, and it is put back later. It
    // therefore has to stay alive as long as the foreign vector is installed.
    pc::Vector under = b.pc.get_vector(0x09);
    b.pc.set_vector(0x09, {foreign_keyboard, &under});
    ResidentState second{};
    Seen seen;
    look_at(b, seen, {20, 8, 61, 12, 33}, 22, 10, 39);

    // The exit code is 0 even when the copy cannot be removed; the window alone tells the
    // difference.
    EXPECT_EQ(start_second(w.second_copy(second), {"/D"}), 0);
    expect_status_window(seen, "TALLYPOP CANNOT BE REMOVED FROM MEMORY ", 0x07, 0x70);
    EXPECT_EQ(b.pc.freed_block_count(), 0);
    // The multiplex vector still leads to the resident state although nobody hooked over that one,
    // so a refused removal does not take out part of the hooks.
    EXPECT_EQ(b.pc.get_vector(0x2F), (pc::Vector{multiplex_handler, &b.state}));

    // Once the other program is gone, /D succeeds.
    b.pc.set_vector(0x09, under);
    ResidentState third{};
    EXPECT_EQ(start_second(w.second_copy(third), {"/D", "/Q"}), 0);
    EXPECT_EQ(b.pc.freed_block_count(), 2);
}

TEST(UnloadOption, QuietOnlyToTheRightOfD) {
    {
        // Each order gets a resident copy of its own, since the removal in the first block uses it
        // up.
        WithResidentCopy w;
        ResidentState second{};
        Seen seen;
        look_at(w.resident, seen, {17, 8, 62, 12, 32}, 19, 10, 42);
        EXPECT_EQ(start_second(w.second_copy(second), {"/D", "/Q"}), 0);
        EXPECT_FALSE(seen.shown);  // no window and no wait
        EXPECT_EQ(w.resident.pc.freed_block_count(), 2);
    }
    {
        WithResidentCopy w;
        ResidentState second{};
        Seen seen;
        look_at(w.resident, seen, {17, 8, 62, 12, 32}, 19, 10, 42);
        // The scan from the right stops at /D before it reaches /Q, so the window is shown.
        EXPECT_EQ(start_second(w.second_copy(second), {"/Q", "/D"}), 0);
        expect_status_window(seen, "TALLYPOP SUCCESSFULLY REMOVED FROM MEMORY ", 0x07, 0x70);
    }
}

TEST(AlreadyLoaded, ForegroundAndResidentStartsEndWithTheWindowAndAKeyEndsTheWait) {
    // /X takes the foreground road and /R the resident one; both must notice the loaded copy.
    for (const char* option : {"/X", "/R"}) {
        SCOPED_TRACE(option);
        WithResidentCopy w;
        MachineBench& b = w.resident;
        b.fill_application_screen();
        ResidentState second{};
        Seen seen;
        look_at(b, seen, {21, 8, 57, 12, 32}, 23, 10, 34);
        // Queued behind the look, so the window is read before the key ends the wait.
        b.script.type_character('x');
        b.script.ticks(100);

        EXPECT_EQ(start_second(w.second_copy(second), {option}), 0);
        expect_status_window(seen, "TALLYPOP ALREADY LOADED IN MEMORY ", 0x07, 0x70);
        EXPECT_EQ(b.script.pending(), 101u);  // the key ended the wait at once
        EXPECT_TRUE(b.pc.keyboard_buffer().empty());
        EXPECT_TRUE(b.shows_application_screen());
        // The second copy must leave without hooks of its own, or the vectors would lead into a
        // program that has ended.
        EXPECT_FALSE(second.residency.hooks_installed);
    }
}

// A host with a terminal for the status windows only (standard input or output
// elsewhere) still finds a loaded copy; any other road ends after the check.
TEST(AlreadyLoaded, IsFoundWhereNoCalculatorCanRunAndAnyOtherRoadEndsThere) {
    {
        WithResidentCopy w;
        MachineBench& b = w.resident;
        // Switched off after the resident copy is in, because loading it would be refused
        // otherwise, as the loop below shows for /R.
        b.pc.set_calculator_available(false);
        ResidentState second{};
        Seen seen;
        look_at(b, seen, {21, 8, 57, 12, 32}, 23, 10, 34);
        b.script.type_character('x');
        EXPECT_EQ(start_second(w.second_copy(second), {"/X"}), 0);
        expect_status_window(seen, "TALLYPOP ALREADY LOADED IN MEMORY ", 0x07, 0x70);
        // The search for a loaded copy comes before the refusal, so this start ends with 0 and the
        // flag stays clear.
        EXPECT_FALSE(second.residency.calculator_refused);
    }
    for (const char* option : {"/X", "/R"}) {
        SCOPED_TRACE(option);
        MachineBench b;
        // Residency is offered here, so the exit code 1 for /R can come just from the calculator
        // being unavailable.
        b.pc.set_residency_available(true);
        b.pc.set_calculator_available(false);
        b.fill_application_screen();
        EXPECT_EQ(b.start({option}), 1);
        EXPECT_TRUE(b.state.residency.calculator_refused);
        EXPECT_FALSE(b.state.residency.hooks_installed);
        EXPECT_TRUE(b.shows_application_screen());
        EXPECT_EQ(b.pc.resident_paragraphs(), 0);
    }
}

TEST(InstalledWindow, NamesTheHotKeyInTheOptionsColours) {
    struct Case { std::vector<const char*> args; const char* line; Attribute attribute, title_attribute; };
    // The title attribute swaps the two halves of the window's: 0x17 becomes 0x71. For 0x4E the
    // swap would give 0xE4, but 0x64 is expected, with the top bit cleared, which in text mode can
    // make characters blink.
    const Case cases[] = {
        {{"/R"}, "    ALT-1 TO ACTIVATE AT ANY TIME", 0x17, 0x71},
        {{"/Hq", "/R"}, "    ALT-q TO ACTIVATE AT ANY TIME", 0x17, 0x71},
        {{"/R", "/H/"}, "    ALT-/ TO ACTIVATE AT ANY TIME", 0x17, 0x71},
        {{"/R", "/B4", "/F14"}, "    ALT-1 TO ACTIVATE AT ANY TIME", 0x4E, 0x64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        MachineBench b;
        b.pc.set_residency_available(true);
        b.fill_application_screen();
        Seen seen;
        look_at(b, seen, {20, 8, 60, 13, 33}, 22, 10, 35);
        std::string line;
        // Reads the hot key line, one row below the first text, in the same wait as the look
        // before it.
        b.script.action([&](pc::Machine&) { line = b.text(22, 11, 33); });
        std::vector<const char*> argv = MachineBench::arguments({});
        argv.insert(argv.end(), c.args.begin(), c.args.end());

        EXPECT_EQ(start_up(b.cx, static_cast<int>(argv.size()), argv.data()), 0);
        expect_status_window(seen, "  TALLYPOP PROGRAM LOADED IN MEMORY", c.attribute, c.title_attribute);
        EXPECT_EQ(line, c.line);
        EXPECT_TRUE(b.shows_application_screen());
        EXPECT_EQ(b.pc.resident_paragraphs(), 0x0E94);
    }
}

TEST(InstalledWindow, QuietInstallsWithoutWindowOrWait) {
    MachineBench b;
    b.pc.set_residency_available(true);
    b.fill_application_screen();
    // Any wait would draw this action from the script and fail the test; the pending count of 1
    // confirms that it stayed there.
    b.script.action([](pc::Machine&) { ADD_FAILURE() << "a quiet install waited"; });
    EXPECT_EQ(b.start({"/R", "/Q"}), 0);
    EXPECT_EQ(b.script.pending(), 1u);
    EXPECT_TRUE(b.shows_application_screen());
    EXPECT_EQ(b.pc.resident_paragraphs(), 0x0E94);
}

}  // namespace
