// Signal handlers that restore the terminal, and the self-pipes of the signals
// the event loop handles.
#include "host/loop/terminal_signals.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "host/terminal/terminal_mode.hpp"

namespace host {

namespace {

// What the handlers reach: the write end of the signal pipe each signal goes to,
// by signal number (0: none), and a stack for a crash that came from running out
// of stack. Nothing else is shared with them.
constexpr int max_piped_signal = 64;
volatile std::sig_atomic_t pipe_write_fd[max_piped_signal];
alignas(16) std::array<char, 64 * 1024> crash_stack;
// Set by SIGCONT's handler, which runs before the raise of a stop returns.
volatile std::sig_atomic_t continued = 0;

// Every signal whose default action ends the process: these exit with 128 + the
// signal, as do the real-time signals; the crash signals dump core where the
// system keeps cores. SIGPIPE is not among them: main ignores it, so that a reader
// gone is a failed write.
constexpr int ending_signals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGUSR1,   SIGUSR2,
                                  SIGALRM, SIGIO,   SIGVTALRM, SIGPROF, SIGSTKFLT, SIGPWR};
constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ};

void on_ending_signal(int signal_number) {
    restore_terminal_now();
    ::_exit(128 + signal_number);
}

// Ctrl-Z: the terminal put back, then the stop the signal asks for, as its default
// action; SIGCONT enters the terminal again.
void on_stop_signal(int signal_number) {
    int saved_errno = errno;
    if (suspend_terminal_now()) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal_number, &action, nullptr);
        sigset_t stop;
        sigemptyset(&stop);
        sigaddset(&stop, signal_number);
        ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
        continued = 0;
        ::raise(signal_number);  // stops here until SIGCONT
        action.sa_handler = on_stop_signal;
        ::sigaction(signal_number, &action, nullptr);
        // The kernel drops the stop of an orphaned process group (a program a
        // terminal window or a tmux pane runs as its own): no SIGCONT has entered
        // the terminal again, so it is taken back at once and drawn whole.
        if (!continued && resume_terminal_now()) ::raise(SIGWINCH);
    }
    errno = saved_errno;
}

// The screen is drawn again through the resize pipe, as after a resize: the size
// may well have changed while the process was stopped.
void on_continue_signal(int) {
    int saved_errno = errno;
    continued = 1;
    if (resume_terminal_now()) ::raise(SIGWINCH);
    errno = saved_errno;
}

void on_crash_signal(int signal_number) {
    restore_terminal_now();
    // Blocked while this handler runs, the signal is taken again on return, now with
    // its default action; a fault that repeats on return does the same.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal_number, &action, nullptr);
    ::raise(signal_number);
}

void on_piped_signal(int signal_number) {
    int saved_errno = errno;
    int fd = signal_number < max_piped_signal ? pipe_write_fd[signal_number] : 0;
    if (fd > 0) {
        char byte = static_cast<char>(signal_number);
        // A full pipe already holds bytes to wake the loop; the lost byte's signal
        // is seen again at its next delivery, as any number of one signal is one.
        [[maybe_unused]] ssize_t n = ::write(fd, &byte, 1);
    }
    errno = saved_errno;
}

std::optional<SystemFailure> install(int signal_number, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    if (::sigaction(signal_number, &action, nullptr) < 0) return SystemFailure{"install", "a signal handler", errno};
    return std::nullopt;
}

std::optional<SystemFailure> set_flags(int fd, int status_flags) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | status_flags) < 0) return SystemFailure{"set up", "the signal pipe", errno};
    if (::fcntl(fd, F_SETFD, FD_CLOEXEC) < 0) return SystemFailure{"set up", "the signal pipe", errno};
    return std::nullopt;
}

}  // namespace

std::optional<SystemFailure> install_signal_handlers() {
    stack_t stack{};
    stack.ss_sp = crash_stack.data();
    stack.ss_size = crash_stack.size();
    if (::sigaltstack(&stack, nullptr) < 0) return SystemFailure{"set up", "the signal stack", errno};
    for (int s : ending_signals) {
        if (auto failure = install(s, on_ending_signal, 0)) return failure;
    }
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) {
        // A runtime that keeps a real-time signal for itself (valgrind does) refuses
        // it: only that runtime sends it, so it is left to it.
        if (auto failure = install(s, on_ending_signal, 0); failure && failure->error_number != EINVAL) return failure;
    }
    for (int s : crash_signals) {
        if (auto failure = install(s, on_crash_signal, SA_ONSTACK)) return failure;
    }
    if (auto failure = install(SIGTSTP, on_stop_signal, SA_RESTART)) return failure;
    if (auto failure = install(SIGCONT, on_continue_signal, SA_RESTART)) return failure;
    return std::nullopt;
}

SignalPipe::~SignalPipe() {
    if (!m_write.valid()) return;
    for (int s = 1; s < max_piped_signal; ++s) {
        if (pipe_write_fd[s] == m_write.get()) {
            install(s, SIG_DFL, 0);
            pipe_write_fd[s] = 0;
        }
    }
}

std::optional<SystemFailure> SignalPipe::open(std::initializer_list<int> signals) {
    int fds[2];
    if (::pipe(fds) < 0) return SystemFailure{"create", "the signal pipe", errno};
    m_read = Fd(fds[0]);
    m_write = Fd(fds[1]);
    if (auto failure = set_flags(m_read.get(), O_NONBLOCK)) return failure;
    if (auto failure = set_flags(m_write.get(), O_NONBLOCK)) return failure;
    for (int s : signals) {
        pipe_write_fd[s] = m_write.get();
        if (auto failure = install(s, on_piped_signal, SA_RESTART)) return failure;
    }
    return std::nullopt;
}

std::uint64_t SignalPipe::drain() {
    std::array<std::uint8_t, 64> bytes;
    for (;;) {
        ssize_t n = ::read(m_read.get(), bytes.data(), bytes.size());
        if (n > 0) {
            for (ssize_t i = 0; i < n; ++i) m_signals |= std::uint64_t{1} << (bytes[i] % max_piped_signal);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;  // empty (EAGAIN) or closed
    }
    std::uint64_t signals = m_signals;
    m_signals = 0;
    return signals;
}

}  // namespace host
