// The terminal's mode: raw with signals kept while TALLYPOP runs, and put back
// exactly on restore and by the signal handlers, fatal or not.
#include "host/terminal/terminal_mode.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>

#include "host/pty_pair.hpp"
#include "host/loop/terminal_signals.hpp"

namespace {

termios mode_of(int fd) {
    termios mode{};
    ::tcgetattr(fd, &mode);
    return mode;
}

void expect_same_mode(const termios& a, const termios& b) {
    EXPECT_EQ(a.c_iflag, b.c_iflag);
    EXPECT_EQ(a.c_oflag, b.c_oflag);
    EXPECT_EQ(a.c_cflag, b.c_cflag);
    EXPECT_EQ(a.c_lflag, b.c_lflag);
    EXPECT_EQ(std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc), 0);
}

TEST(TerminalMode, RawWithSignalsWhileEnteredAndPutBackOnRestore) {
    host_testing::PtyPair pty(false);
    ASSERT_TRUE(pty.ok());
    termios before = mode_of(pty.terminal());
    {
        host::TerminalMode mode(pty.terminal(), pty.terminal());
        ASSERT_FALSE(mode.enter().has_value());
        termios raw = mode_of(pty.terminal());
        EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | IEXTEN));
        EXPECT_TRUE(raw.c_lflag & ISIG);  // Ctrl-C, Ctrl-\ and Ctrl-Z still signal
        EXPECT_FALSE(raw.c_iflag & (ICRNL | IXON));
        EXPECT_EQ(raw.c_cc[VSUSP], before.c_cc[VSUSP]);
        // The alternate screen, no cursor, a numeric keypad, normal cursor keys, no
        // mouse reports, bracketed paste.
        EXPECT_EQ(pty.output(),
                  "\x1b[?1049h\x1b[?25l\x1b>\x1b[?1l\x1b[?9l\x1b[?1000l\x1b[?1001l\x1b[?1002l\x1b[?1003l\x1b[?2004h");

        EXPECT_FALSE(mode.restore().has_value());
        expect_same_mode(mode_of(pty.terminal()), before);
        // Plain colours before the clear, so that a terminal without an alternate
        // screen is left in its own colours.
        EXPECT_EQ(pty.output(), "\x1b[0m\x1b[H\x1b[2J\x1b[?2004l\x1b[?25h\x1b[?1049l");
        EXPECT_TRUE(host::restore_terminal_now());  // once done, nothing more
    }
    EXPECT_EQ(pty.output(), "");
}

// In a child: raw mode entered, handlers installed, then the signal.
struct SignalCase {
    int signal_number;
    bool exits;      // exits with 128 + signal, or dies of the signal
};
const SignalCase signal_cases[] = {
    {SIGINT, true},   {SIGTERM, true},   {SIGHUP, true},        {SIGUSR1, true},   {SIGUSR2, true},
    {SIGALRM, true},  {SIGVTALRM, true},     {SIGPROF, true},   {SIGRTMIN + 3, true},
    {SIGSEGV, false}, {SIGABRT, false},  {SIGQUIT, false},      {SIGXCPU, false},  {SIGXFSZ, false},
};

// A child with the handlers installed, the resize pipe open and the terminal's mode
// entered; it runs `body` and exits with what that returns (99: the set-up failed).
template <class Body>
pid_t fork_entered(const host_testing::PtyPair& pty, Body body) {
    pid_t child = ::fork();
    if (child != 0) return child;
    host::TerminalMode mode(pty.terminal(), pty.terminal());
    host::ResizePipe resize;
    if (host::install_signal_handlers() || resize.open() || mode.enter()) ::_exit(99);
    ::_exit(body(mode, resize));
}

TEST(TerminalSignals, RestoreTheTerminalBeforeTheProcessEnds) {
    for (const SignalCase& c : signal_cases) {
        SCOPED_TRACE(strsignal(c.signal_number));
        host_testing::PtyPair pty(false);
        ASSERT_TRUE(pty.ok());
        termios before = mode_of(pty.terminal());
        pid_t child = fork_entered(pty, [&](host::TerminalMode&, host::ResizePipe&) {
            rlimit no_core{0, 0};
            ::setrlimit(RLIMIT_CORE, &no_core);
            ::raise(c.signal_number);
            return 98;
        });
        ASSERT_GE(child, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (c.exits) {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal_number);
        } else {
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), c.signal_number);
        }
        expect_same_mode(mode_of(pty.terminal()), before);
        std::string output = pty.output();
        EXPECT_NE(output.find("\x1b[?1049l"), std::string::npos);
    }
}

// Ctrl-Z: the terminal is put back before the stop, entered again on SIGCONT, and
// the screen is to be drawn again (the resize pipe is readable). In a child, in a
// process group of its own so that the stop is not discarded; it exits 0 when all
// held after the continue.
TEST(TerminalSignals, StopPutsTheTerminalBackAndContinueEntersItAgain) {
    host_testing::PtyPair pty(false);
    ASSERT_TRUE(pty.ok());
    termios before = mode_of(pty.terminal());
    pid_t child = fork_entered(pty, [&](host::TerminalMode& mode, host::ResizePipe& resize) {
        ::setpgid(0, 0);
        ::raise(SIGTSTP);
        bool redraw = resize.drain() & (std::uint64_t{1} << SIGWINCH);
        bool raw = !(mode_of(pty.terminal()).c_lflag & ICANON);
        bool restored = !mode.restore();
        return redraw && raw && restored ? 0 : 1;
    });
    ASSERT_GE(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    EXPECT_EQ(WSTOPSIG(status), SIGTSTP);
    expect_same_mode(mode_of(pty.terminal()), before);
    std::string stopped = pty.output();
    EXPECT_NE(stopped.find("\x1b[?1049l"), std::string::npos);
    EXPECT_NE(stopped.find("\x1b[?25h"), std::string::npos);

    ::kill(child, SIGCONT);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::string resumed = pty.output();
    EXPECT_NE(resumed.find("\x1b[?1049h"), std::string::npos);
    // Entered again, so put back again at the end.
    EXPECT_NE(resumed.find("\x1b[?1049l"), std::string::npos);
}

}  // namespace
