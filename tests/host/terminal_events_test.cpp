// The event loop over a pseudo-terminal: keys one event at a time, the escape
// timeout, ticks only while wanted, drawing once before the loop sleeps, resizes
// and hang-ups.
#include "host/loop/terminal_events.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>
#include <vector>

#include "host/pty_pair.hpp"
#include "host/writer/renderer.hpp"
#include "host/loop/terminal_signals.hpp"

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
    // Types from another thread, while the loop waits, once the ticks' time has
    // passed since the loop began: the time itself is what the test gives the loop.
    // Gives the time it typed.
    std::thread type_after_ticks(int ticks, std::string_view bytes, Clock::time_point& typed) {
        return std::thread([this, ticks, bytes, &typed] {
            std::this_thread::sleep_until(created + std::chrono::milliseconds(ticks * host::tick_period_ms));
            typed = Clock::now();
            pty.type(bytes);
        });
    }
    // Types from another thread unless `stop` is called within `timeout_ms`: it ends
    // a wait whose own condition never comes.
    class KeyUnlessStopped {
    public:
        KeyUnlessStopped(host_testing::PtyPair& pty, std::string_view bytes, int timeout_ms)
            : m_thread([this, &pty, bytes, timeout_ms] {
                  std::unique_lock lock(m_mutex);
                  if (!m_woken.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return m_stopped; })) {
                      pty.type(bytes);
                  }
              }) {}
        ~KeyUnlessStopped() { stop(); }
        void stop() {
            {
                std::lock_guard lock(m_mutex);
                m_stopped = true;
            }
            m_woken.notify_one();
            if (m_thread.joinable()) m_thread.join();
        }

    private:
        std::mutex m_mutex;
        std::condition_variable m_woken;
        bool m_stopped = false;
        std::thread m_thread;
    };
    // A wait that sleeps once: what the program has drawn is on the terminal after it.
    bool sleep_one_tick() {
        std::uint16_t start = tick_count(machine);
        return machine.run_until([&] { return tick_count(machine) != start; });
    }

    Clock::time_point created = Clock::now();  // before the loop's clock starts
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

TEST_F(TerminalEventsTest, LoneEscIsTheEscKeyOnceTheDelayHasPassed) {
    loop.set_escape_delay_ms(40);
    Clock::time_point typed = Clock::now();
    pty.type("\x1b");
    ASSERT_TRUE(wait_for_keystrokes(1));
    EXPECT_GE(Clock::now() - typed, std::chrono::milliseconds(40));
    EXPECT_EQ(machine.keyboard_buffer().pop(), (pc::Keystroke{0x01, 0x1B, 0}));
}

// Over a slow link ESC and its key may come apart: within the delay they are
// still one ALT key, not ESC, which would end the run.
TEST_F(TerminalEventsTest, EscAndAKeyThatComeApartAreAnAltKey) {
    loop.set_escape_delay_ms(500);
    pty.type("\x1b");
    ASSERT_TRUE(machine.run_until([&] { return tick_count(machine) >= 1; }));  // 55 ms
    pty.type("f");
    ASSERT_TRUE(wait_for_keystrokes(1));
    EXPECT_EQ(machine.keyboard_buffer().pop(), (pc::Keystroke{0x21, 0x00, 0}));  // ALT-F
}

// What the PC's keyboard gets for what the terminal sends, up to a 'z' typed after
// it: keys as their scan codes, and nothing at all for input that is no key.
struct InputCase {
    const char* what;
    std::string_view input;
    std::vector<std::uint8_t> codes;
    bool utf8 = true;
};

const InputCase input_cases[] = {
    // ALT as an eighth bit, as xterm and macOS Terminal send it by default.
    {"ALT-a as U+00E1", "\xc3\xa1", {0x38, 0x1E, 0x9E, 0xB8}},
    {"ALT-1 as U+00B1", "\xc2\xb1", {0x38, 0x02, 0x82, 0xB8}},
    {"ALT-a as byte E1h", "\xe1", {0x38, 0x1E, 0x9E, 0xB8}, false},
    {"U+0089, below the ALT characters, is no key", "\xc2\x89", {}},
    {"the euro sign is no key", "\xe2\x82\xac", {}},
    // The keypad in application mode: digits as the cursor block's codes without E0h.
    {"keypad 0", "\x1bOp", {0x52, 0xD2}},
    {"keypad 7", "\x1bOw", {0x47, 0xC7}},
    {"keypad 9", "\x1bOy", {0x49, 0xC9}},
    {"keypad ENTER", "\x1bOM", {0xE0, 0x1C, 0xE0, 0x9C}},
    {"keypad +", "\x1bOk", {0x4E, 0xCE}},
    {"keypad -", "\x1bOm", {0x4A, 0xCA}},
    {"keypad *", "\x1bOj", {0x37, 0xB7}},
    {"keypad /", "\x1bOo", {0xE0, 0x35, 0xE0, 0xB5}},
    {"Home", "\x1b[H", {0xE0, 0x47, 0xE0, 0xC7}},
    {"Up in application cursor mode", "\x1bOA", {0xE0, 0x48, 0xE0, 0xC8}},
    // Mouse reports and replies are dropped, not typed.
    {"SGR mouse press", "\x1b[<0;10;5M", {}},
    {"X10 mouse press", "\x1b[M !!", {}},
    {"urxvt mouse press", "\x1b[32;10;5M", {}},
    {"focus in", "\x1b[I", {}},
    {"cursor position report", "\x1b[12;40R", {}},
    // A paste types its characters; its line ends and what no key gives are skipped.
    {"paste", "\x1b[200~1+2\r\n3\x1b[201~", {0x02, 0x82, 0x2A, 0x0D, 0x8D, 0xAA, 0x03, 0x83, 0x04, 0x84}},
    {"pasted U+00E9 is no ALT key", "\x1b[200~\xc3\xa9\x1b[201~", {}},
    {"pasted ESC is no key", "\x1b[200~\x1b\x1b[201~", {}},
    {"Ctrl-L", "\x0c", {}},
};

TEST_F(TerminalEventsTest, TakesKeysAndDropsWhatIsNoKey) {
    ScanCodeLog log{machine.get_vector(0x09), {}};
    machine.set_vector(0x09, {ScanCodeLog::handler, &log});
    for (const InputCase& c : input_cases) {
        SCOPED_TRACE(c.what);
        log.codes.clear();
        loop.set_utf8_input(c.utf8);
        pty.type(c.input);
        pty.type("z");
        ASSERT_TRUE(machine.run_until([&] { return log.codes.size() >= 2 && log.codes.back() == 0xAC; }));
        std::vector<std::uint8_t> expected = c.codes;
        expected.insert(expected.end(), {0x2C, 0xAC});
        EXPECT_EQ(log.codes, expected);
    }
}

TEST_F(TerminalEventsTest, CtrlLDrawsTheWholeScreenAgain) {
    ASSERT_TRUE(sleep_one_tick());
    pty.output();
    pty.type("\x0c");
    ASSERT_TRUE(sleep_one_tick());
    EXPECT_EQ(pty.output().rfind("\x1b[0m\x1b[2J", 0), 0u);
    EXPECT_TRUE(machine.keyboard_buffer().empty());
}

TEST_F(TerminalEventsTest, TicksEvery55Milliseconds) {
    Clock::time_point start = Clock::now();
    ASSERT_TRUE(machine.run_until([&] { return tick_count(machine) >= 2; }));
    // The loop's clock started a little before `start`.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(2 * host::tick_period_ms - 30));
    EXPECT_TRUE(machine.keyboard_buffer().empty());
}

TEST_F(TerminalEventsTest, RendersChangedTextMemoryBeforeItSleeps) {
    ASSERT_TRUE(sleep_one_tick());
    EXPECT_EQ(pty.output().rfind("\x1b[0m\x1b[2J", 0), 0u);
    machine.write_byte(pc::colour_text_segment, 0, 'Z');
    machine.poll_events();  // no wait: nothing drawn yet
    ASSERT_TRUE(sleep_one_tick());
    EXPECT_EQ(pty.output(), "\x1b[1;1HZ");
    ASSERT_TRUE(sleep_one_tick());
    EXPECT_EQ(pty.output(), "");
}

// Each key of a burst draws itself, as a key step would; the terminal gets the
// last frame only, in one piece.
TEST_F(TerminalEventsTest, BurstOfKeysInOneReadIsOneFrame) {
    struct Counter {
        pc::Vector bios;
        std::uint8_t keys = 0;
        static void handler(pc::Machine& pc, pc::Registers& regs, void* self) {
            auto* c = static_cast<Counter*>(self);
            if (pc.in(0x60) < 0x80) {  // a make code: the key is drawn as its letter
                pc.write_byte(pc::colour_text_segment, 0, static_cast<std::uint8_t>('A' + c->keys));
                ++c->keys;
            }
            pc.pass_on(c->bios, regs);
        }
    } counter{machine.get_vector(0x09)};
    machine.set_vector(0x09, {Counter::handler, &counter});
    ASSERT_TRUE(sleep_one_tick());
    pty.output();
    pty.type("1234567890qw");
    ASSERT_TRUE(wait_for_keystrokes(12));
    ASSERT_TRUE(sleep_one_tick());
    EXPECT_EQ(pty.output(), "\x1b[1;1HL");
}

// A wait that reads no tick count and holds no tick wait sleeps until its key
// comes, INT 1Ch hooked or not; the ticks it slept through are counted all the same.
// Counts INT 1Ch from its hooking on.
struct TickCounter {
    explicit TickCounter(pc::Machine& pc) : bios(pc.get_vector(0x1C)) { pc.set_vector(0x1C, {handler, this}); }
    pc::Vector bios;
    int ticks = 0;
    static void handler(pc::Machine& pc, pc::Registers& regs, void* self) {
        auto* c = static_cast<TickCounter*>(self);
        ++c->ticks;
        pc.pass_on(c->bios, regs);
    }
};

TEST_F(TerminalEventsTest, KeyWaitSleepsAndCountsTheTicksLater) {
    const Clock::time_point began = Clock::now();  // after the loop's clock started
    TickCounter counter{machine};
    Clock::time_point typed;
    std::thread typist = type_after_ticks(4, "a", typed);
    int checks = 0;
    bool got = machine.run_until([&] {
        ++checks;
        return !machine.keyboard_buffer().empty();
    });
    const Clock::time_point ended = Clock::now();
    typist.join();
    ASSERT_TRUE(got);
    EXPECT_EQ(checks, 2);  // before the wait, and after the key's make code
    EXPECT_EQ(counter.ticks, 0);
    // As many ticks as the clock says passed between the loop's start and the key,
    // however late a loaded machine ran the typist: at least 3.
    auto ticks_in = [](Clock::duration d) { return static_cast<int>(d / std::chrono::milliseconds(host::tick_period_ms)); };
    EXPECT_GE(tick_count(machine), std::max(3, ticks_in(typed - began)));
    EXPECT_LE(tick_count(machine), ticks_in(ended - created));
}

// A wait that counts INT 1Ch (a status window's) gets its ticks as they come; a
// key typed after a deadline ends the test should they never come.
TEST_F(TerminalEventsTest, TickWaitGetsTicksThroughInt1Ch) {
    TickCounter counter{machine};
    KeyUnlessStopped late_key(pty, "a", 5000);
    machine.begin_tick_wait();
    bool got = machine.run_until([&] { return counter.ticks >= 3 || !machine.keyboard_buffer().empty(); });
    machine.end_tick_wait();
    late_key.stop();
    ASSERT_TRUE(got);
    EXPECT_GE(counter.ticks, 3);
    EXPECT_TRUE(machine.keyboard_buffer().empty());
}

// Text memory keeps the row length the run began with; the terminal is redrawn.
TEST_F(TerminalEventsTest, ResizeRedrawsAndKeepsTheTextMode) {
    machine.poll_events();
    pty.output();
    pty.set_size(200, 30);
    std::raise(SIGWINCH);
    ASSERT_TRUE(sleep_one_tick());
    EXPECT_EQ(machine.column_count(), 80);
    EXPECT_EQ(pty.output().rfind("\x1b[0m\x1b[2J", 0), 0u);
}

// A wait with the keyboard interrupt masked (the printer's) gets ticks and draws;
// the keys typed meanwhile come once it is enabled again, in order.
TEST_F(TerminalEventsTest, MaskedKeyboardGetsTicksAndKeepsTheKeys) {
    ScanCodeLog log{machine.get_vector(0x09), {}};
    machine.set_vector(0x09, {ScanCodeLog::handler, &log});
    ASSERT_TRUE(sleep_one_tick());
    pty.output();
    machine.out(0x21, pc::keyboard_irq_bit);
    pty.type("a\x1b" "b");  // ALT-B
    machine.write_byte(pc::colour_text_segment, 0, 'Z');
    ASSERT_TRUE(machine.run_until([&] { return tick_count(machine) >= 3; }));
    machine.poll_events();
    EXPECT_TRUE(log.codes.empty());
    EXPECT_EQ(pty.output(), "\x1b[1;1HZ");
    machine.out(0x21, 0x00);
    ASSERT_TRUE(wait_for_keystrokes(2));
    machine.poll_events();
    EXPECT_EQ(log.codes, (std::vector<std::uint8_t>{0x1E, 0x9E, 0x38, 0x30, 0xB0, 0xB8}));
}

TEST_F(TerminalEventsTest, HangUpEndsTheEvents) {
    machine.poll_events();
    pty.close_keyboard();
    EXPECT_FALSE(machine.run_until([] { return false; }));
    EXPECT_FALSE(loop.failure().has_value());  // a hang-up is an end, not a failure
}

}  // namespace
