// Signal handlers that restore the terminal, and the SIGWINCH self-pipe.
#include "host/terminal_signals.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "host/terminal_mode.hpp"

namespace host {

namespace {

// What the handlers reach: the pipe's write end and a stack for a crash that came
// from running out of stack. Nothing else is shared with them.
volatile std::sig_atomic_t resize_write_fd = -1;
alignas(16) std::array<char, 64 * 1024> crash_stack;

constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};

void on_ending_signal(int signal_number) {
    restore_terminal_now();
    ::_exit(128 + signal_number);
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

void on_resize(int) {
    int saved_errno = errno;
    int fd = resize_write_fd;
    if (fd >= 0) {
        char byte = 1;
        // A full pipe already says a resize is waiting.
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
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | status_flags) < 0) return SystemFailure{"set up", "the resize pipe", errno};
    if (::fcntl(fd, F_SETFD, FD_CLOEXEC) < 0) return SystemFailure{"set up", "the resize pipe", errno};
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
    for (int s : crash_signals) {
        if (auto failure = install(s, on_crash_signal, SA_ONSTACK)) return failure;
    }
    return std::nullopt;
}

ResizePipe::~ResizePipe() {
    if (m_write.valid()) {
        install(SIGWINCH, SIG_DFL, 0);
        resize_write_fd = -1;
    }
}

std::optional<SystemFailure> ResizePipe::open() {
    int fds[2];
    if (::pipe(fds) < 0) return SystemFailure{"create", "the resize pipe", errno};
    m_read = Fd(fds[0]);
    m_write = Fd(fds[1]);
    if (auto failure = set_flags(m_read.get(), O_NONBLOCK)) return failure;
    if (auto failure = set_flags(m_write.get(), O_NONBLOCK)) return failure;
    resize_write_fd = m_write.get();
    return install(SIGWINCH, on_resize, SA_RESTART);
}

void ResizePipe::drain() {
    std::array<char, 64> bytes;
    for (;;) {
        ssize_t n = ::read(m_read.get(), bytes.data(), bytes.size());
        if (n > 0) continue;
        if (n < 0 && errno == EINTR) continue;
        break;  // empty (EAGAIN) or closed
    }
}

}  // namespace host
