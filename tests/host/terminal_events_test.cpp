// The event loop over a pseudo-terminal: keys one event at a time, the escape
// timeout, the tick timer, rendering before a wait, resizes and hang-ups.
#include "host/terminal_events.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <vector>

#include "host/pty_pair.hpp"
#include "host/renderer.hpp"
#include "host/terminal_signals.hpp"

namespace {

using Clock = std::chrono::steady_clock;

std::uint16_t tick_count(const pc::Machine& machine) {
    return machine.read_word(pc::bios_data_segment, pc::tick_count_offset);
}

class TerminalEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.ok());
        ASSERT_FALSE(resize.open().has_value());
    }

    bool wait_for_keystrokes(int count) {
        return machine.run_until([&] { return machine.keyboard_buffer().size() >= count; });
    }

    host_testing::PtyPair pty;
    host::Renderer renderer{host::ColourMode::Palette16, host::GlyphSet::Utf8, {80, 25}};
    host::ResizePipe resize;
    host::TerminalEvents loop{pty.terminal(), pty.terminal(), &resize, renderer};
    pc::Machine machine{loop, 80};
};

// Records each scan code of INT 09h, then lets the BIOS handler have it.
struct ScanCodeLog {
    pc::Vector bios;
    std::vector<std::uint8_t> codes;
    static void handler(pc::Machine& pc, pc::Registers& regs, void* self) {
        auto* log = static_cast<ScanCodeLog*>(self);
        log->codes.push_back(pc.in(0x60));
        pc.pass_on(log->bios, regs);
    }
};

// A key step in a foreground run must see the shift still held when the make code
// comes, so each event is one scan code.
TEST_F(TerminalEventsTest, RaisesOneScanCodeAnEvent) {
    ScanCodeLog log{machine.get_vector(0x09), {}};
    machine.set_vector(0x09, {ScanCodeLog::handler, &log});
    pty.type("+a");
    for (std::size_t before = 0; log.codes.size() < 6; before = log.codes.size()) {
        ASSERT_TRUE(loop.wait_event(machine));
        ASSERT_LE(log.codes.size(), before + 1);
    }
    EXPECT_EQ(log.codes, (std::vector<std::uint8_t>{0x2A, 0x0D, 0x8D, 0xAA, 0x1E, 0x9E}));
    EXPECT_EQ(machine.keyboard_buffer().pop(), (pc::Keystroke{0x0D, '+', 0}));
    EXPECT_EQ(machine.keyboard_buffer().pop(), (pc::Keystroke{0x1E, 'a', 0}));
}

TEST_F(TerminalEventsTest, SequenceInOneReadIsOneKey) {
    pty.type("\x1b[A");
    ASSERT_TRUE(wait_for_keystrokes(1));
    machine.poll_events();
    ASSERT_EQ(machine.keyboard_buffer().size(), 1);
    EXPECT_EQ(machine.keyboard_buffer().pop(), (pc::Keystroke{0x48, 0xE0, 0}));
}

TEST_F(TerminalEventsTest, LoneEscIsTheEscKeyOnceTheTimeoutHasPassed) {
    Clock::time_point typed = Clock::now();
    pty.type("\x1b");
    ASSERT_TRUE(wait_for_keystrokes(1));
    EXPECT_GE(Clock::now() - typed, std::chrono::milliseconds(host::escape_timeout_ms));
    EXPECT_EQ(machine.keyboard_buffer().pop(), (pc::Keystroke{0x01, 0x1B, 0}));
}

TEST_F(TerminalEventsTest, TicksEvery55Milliseconds) {
    Clock::time_point start = Clock::now();
    ASSERT_TRUE(machine.run_until([&] { return tick_count(machine) >= 2; }));
    // The loop's clock started a little before `start`.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(2 * host::tick_period_ms - 30));
    EXPECT_TRUE(machine.keyboard_buffer().empty());
}

TEST_F(TerminalEventsTest, RendersChangedTextMemoryBeforeEachWait) {
    machine.poll_events();
    EXPECT_EQ(pty.output().rfind("\x1b[0m\x1b[2J", 0), 0u);
    machine.write_byte(pc::colour_text_segment, 0, 'Z');
    machine.poll_events();
    EXPECT_EQ(pty.output(), "\x1b[1;1HZ");
    machine.poll_events();
    EXPECT_EQ(pty.output(), "");
}

// Text memory keeps the row length the run began with; the terminal is redrawn.
TEST_F(TerminalEventsTest, ResizeRedrawsAndKeepsTheTextMode) {
    machine.poll_events();
    pty.output();
    pty.set_size(200, 30);
    std::raise(SIGWINCH);
    int events = 0;
    ASSERT_TRUE(machine.run_until([&] { return events++ == 1; }));
    EXPECT_EQ(machine.column_count(), 80);
    machine.poll_events();
    EXPECT_EQ(pty.output().rfind("\x1b[0m\x1b[2J", 0), 0u);
}

TEST_F(TerminalEventsTest, HangUpEndsTheEvents) {
    machine.poll_events();
    pty.close_keyboard();
    EXPECT_FALSE(machine.run_until([] { return false; }));
    EXPECT_FALSE(loop.failure().has_value());  // a hang-up is an end, not a failure
}

}  // namespace
