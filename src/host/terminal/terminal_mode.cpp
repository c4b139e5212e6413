// Raw mode and the alternate screen, and the one restore that destructors and
// signal handlers share.
#include "host/terminal/terminal_mode.hpp"

#include <atomic>
#include <cassert>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string_view>
#include <termios.h>
#include <unistd.h>

#include "host/fd.hpp"

namespace host {

namespace {

// The input modes a shell's key reading expects: a numeric keypad (DECKPNM),
// normal cursor keys (DECCKM off), no mouse reports in any of their modes.
#define TALLYPOP_PLAIN_INPUT "\x1b>\x1b[?1l\x1b[?9l\x1b[?1000l\x1b[?1001l\x1b[?1002l\x1b[?1003l"

// The alternate screen, no cursor, the plain input modes and bracketed paste,
// which the key decoder reads best.
constexpr std::string_view enter_screen = "\x1b[?1049h\x1b[?25l" TALLYPOP_PLAIN_INPUT "\x1b[?2004h";
// Plain colours first, then a clear: a terminal without an alternate screen (GNU
// screen by default, the Linux console, a VT) is left blank in its own colours,
// not in the calculator's. Then no paste brackets, the cursor, the normal screen.
constexpr std::string_view leave_screen = "\x1b[0m\x1b[H\x1b[2J\x1b[?2004l\x1b[?25h\x1b[?1049l";
// A relay starts its shell on a cleared normal screen, in the input modes the
// shell's programs choose for themselves; at the end it shows the cursor, and
// leaves the alternate screen only where the program left it on.
constexpr std::string_view start_relay = "\x1b[0m\x1b[?2004l\x1b[?25h\x1b[?1049l\x1b[H\x1b[2J";
// What the program left on, should it not have ended as it meant to (a signal to
// the relay, a program killed): the plain input modes again, no focus reports
// and no paste brackets, so that the user's own shell gets keys, not reports.
#define TALLYPOP_LEAVE_RELAY "\x1b[?25h" TALLYPOP_PLAIN_INPUT "\x1b[?1004l\x1b[?2004l"
constexpr std::string_view leave_relay = TALLYPOP_LEAVE_RELAY;
constexpr std::string_view leave_relay_alternate = TALLYPOP_LEAVE_RELAY "\x1b[?1049l";
#undef TALLYPOP_LEAVE_RELAY
#undef TALLYPOP_PLAIN_INPUT

// The mode to put back. A signal handler can reach nothing else, so this is the one
// piece of file-wide state; `changed` is written last on entry and first on restore.
struct SavedTerminal {
    int input_fd = -1;
    int output_fd = -1;
    termios mode{};
    int output_flags = -1;  // the descriptor's status flags, while a relay made it non-blocking
    volatile std::sig_atomic_t relay = 0;
    volatile std::sig_atomic_t relay_alternate = 0;
    volatile std::sig_atomic_t changed = 0;
    volatile std::sig_atomic_t suspended = 0;  // put back for a stop, to be entered again
};
SavedTerminal saved;

termios raw_mode(termios mode) {
    mode.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    // ISIG stays: Ctrl-C and Ctrl-\ still end the program through their signals, and
    // Ctrl-Z stops it (the terminal put back first, then entered again on SIGCONT).
    mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    mode.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    mode.c_cflag |= CS8;
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    return mode;
}

// A relay passes every byte to the program in its pty, Ctrl-C and Ctrl-Z too.
termios relay_mode(termios mode) {
    ::cfmakeraw(&mode);
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    return mode;
}

int set_mode(int fd, const termios& mode, int when) {
    int result;
    do {
        result = ::tcsetattr(fd, when, &mode);
    } while (result < 0 && errno == EINTR);
    return result;
}

// Only write(2), which is async-signal-safe; false on a failure, errno telling it.
bool write_now(std::string_view rest) {
    while (!rest.empty()) {
        ssize_t n = ::write(saved.output_fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Only write(2) and tcsetattr(3), both async-signal-safe; the first failure is kept.
bool restore_saved(SystemFailure* failure) {
    saved.suspended = 0;
    if (!saved.changed) return true;
    saved.changed = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    bool ok = true;
    std::string_view rest = !saved.relay ? leave_screen : saved.relay_alternate ? leave_relay_alternate : leave_relay;
    if (saved.output_flags >= 0) ::fcntl(saved.output_fd, F_SETFL, saved.output_flags);
    if (!write_now(rest)) {
        if (failure) *failure = {"write", "standard output", errno};
        ok = false;
    }
    // TCSAFLUSH: keys typed ahead of the end do not reach the shell.
    if (set_mode(saved.input_fd, saved.mode, TCSAFLUSH) < 0) {
        if (failure && ok) *failure = {"restore the mode of", "the terminal", errno};
        ok = false;
    }
    return ok;
}

}  // namespace

std::optional<SystemFailure> TerminalMode::enter() {
    assert(!saved.changed);
    termios mode{};
    if (::tcgetattr(m_input_fd, &mode) < 0) return SystemFailure{"read the mode of", "the terminal", errno};
    saved.input_fd = m_input_fd;
    saved.output_fd = m_output_fd;
    saved.mode = mode;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    saved.changed = 1;
    if (set_mode(m_input_fd, raw_mode(mode), TCSANOW) < 0) {
        SystemFailure failure{"set the mode of", "the terminal", errno};
        restore();
        return failure;
    }
    if (auto failure = write_all(m_output_fd, enter_screen, "standard output")) {
        restore();
        return failure;
    }
    return std::nullopt;
}

std::optional<SystemFailure> TerminalMode::enter_relay() {
    if (set_mode(m_input_fd, relay_mode(saved.mode), TCSANOW) < 0) return SystemFailure{"set the mode of", "the terminal", errno};
    if (auto failure = write_all(m_output_fd, start_relay, "standard output")) return failure;
    saved.relay = 1;
    int flags = ::fcntl(m_output_fd, F_GETFL);
    if (flags < 0) return SystemFailure{"set up", "the terminal", errno};
    saved.output_flags = flags;
    if (::fcntl(m_output_fd, F_SETFL, flags | O_NONBLOCK) < 0) return SystemFailure{"set up", "the terminal", errno};
    return std::nullopt;
}

void TerminalMode::set_program_on_alternate_screen(bool on) { saved.relay_alternate = on ? 1 : 0; }

const termios& TerminalMode::saved_mode() const { return saved.mode; }

std::optional<SystemFailure> TerminalMode::restore() {
    SystemFailure failure;
    if (restore_saved(&failure)) return std::nullopt;
    return failure;
}

bool restore_terminal_now() { return restore_saved(nullptr); }

bool suspend_terminal_now() {
    if (saved.relay) return false;
    if (!saved.changed) return true;
    restore_saved(nullptr);
    saved.suspended = 1;
    return true;
}

bool resume_terminal_now() {
    if (saved.relay || !(saved.suspended || saved.changed)) return false;
    // Whoever stopped the process, the shell may have set its own mode meanwhile.
    saved.suspended = 0;
    saved.changed = 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    set_mode(saved.input_fd, raw_mode(saved.mode), TCSANOW);
    write_now(enter_screen);
    return true;
}

std::optional<SystemFailure> resume_relay_mode() {
    if (!saved.relay || !saved.changed) return std::nullopt;
    if (set_mode(saved.input_fd, relay_mode(saved.mode), TCSANOW) < 0)
        return SystemFailure{"set the mode of", "the terminal", errno};
    int flags = ::fcntl(saved.output_fd, F_GETFL);
    if (flags < 0 || ::fcntl(saved.output_fd, F_SETFL, flags | O_NONBLOCK) < 0)
        return SystemFailure{"set up", "the terminal", errno};
    return std::nullopt;
}

}  // namespace host
