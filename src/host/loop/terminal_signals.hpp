// The signals that must not leave the terminal raw, job control's stop and
// continue, and the window-size signal turned into a readable pipe for the event loop.
#pragma once
#include <csignal>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "host/fd.hpp"
#include "host/system_failure.hpp"

namespace host {

// Every signal that ends the process restores the terminal first. SIGINT, SIGTERM,
// SIGHUP, SIGUSR1/2, SIGALRM, SIGPIPE and the other terminating ones, the
// real-time signals too: exit with 128 + the signal. SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT, SIGQUIT, SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ: then the signal's
// default action (a core dump where the system keeps them). SIGTSTP puts the
// terminal back and stops; SIGCONT enters it again and has the screen redrawn
// through the resize pipe (a relay does nothing on them here: it takes SIGCONT
// through its signal pipe).
std::optional<SystemFailure> install_signal_handlers();

// A self-pipe that the given signals write their numbers to, so that the event
// loop sees them as input: SIGWINCH for a resize, and in a resident copy the
// child's exit and the signals that end the relay.
class SignalPipe {
public:
    SignalPipe() = default;
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;
    ~SignalPipe();

    std::optional<SystemFailure> open(std::initializer_list<int> signals);
    int read_fd() const { return m_read.get(); }
    // The signals that came since the last look, as a set of bits by number;
    // any number of one signal is one.
    std::uint64_t drain();

private:
    Fd m_read;
    Fd m_write;
    std::uint64_t m_signals = 0;
};

// A resident relay opens one for SIGCHLD, SIGINT, SIGTERM and SIGHUP, which then
// end the relay through its loop instead of at once, and for SIGCONT, after which
// its loop takes the terminal's modes back and draws the screen again.

// The pipe of SIGWINCH: readable after a resize.
class ResizePipe : public SignalPipe {
public:
    std::optional<SystemFailure> open() { return SignalPipe::open({SIGWINCH}); }
};

}  // namespace host
