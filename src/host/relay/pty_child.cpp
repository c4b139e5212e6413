// posix_openpt, fork, setsid and exec, with exec's failure sent back through a
// close-on-exec pipe so that the parent can report it.
#include "host/relay/pty_child.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/close_range.h>
#include <pwd.h>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace host {

namespace {

winsize window_size(TerminalSize size) {
    winsize w{};
    w.ws_col = static_cast<unsigned short>(std::max(size.columns, 0));
    w.ws_row = static_cast<unsigned short>(std::max(size.rows, 0));
    return w;
}

// Set in the shell's environment, so that a start-up file can tell it runs under
// a resident copy: [ -z "$TALLYPOP_RESIDENT" ] && exec tallypop /R
constexpr const char* resident_marker = "TALLYPOP_RESIDENT=1";

// This process's environment with the marker, built before the fork: the child
// may not allocate.
std::vector<const char*> child_environment() {
    constexpr std::string_view marker_name = "TALLYPOP_RESIDENT=";
    std::vector<const char*> environment;
    for (char** entry = environ; entry && *entry; ++entry) {
        if (std::string_view(*entry).substr(0, marker_name.size()) != marker_name) environment.push_back(*entry);
    }
    environment.push_back(resident_marker);
    environment.push_back(nullptr);
    return environment;
}

const char* base_name(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void run_program(const char* program, const char* const* arguments, const char* const* environment,
                              const char* slave_path, const termios& mode, winsize size, int report_fd) {
    int error_number = 0;
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int s = 1; s < NSIG; ++s) std::signal(s, SIG_DFL);
    if (::setsid() < 0) error_number = errno;
    int slave = error_number == 0 ? ::open(slave_path, O_RDWR) : -1;
    if (slave < 0 && error_number == 0) error_number = errno;
    if (error_number == 0 && ::ioctl(slave, TIOCSCTTY, 0) < 0) error_number = errno;
    if (error_number == 0) {
        ::tcsetattr(slave, TCSANOW, &mode);
        ::ioctl(slave, TIOCSWINSZ, &size);
        for (int fd = 0; fd < 3; ++fd) {
            if (::dup2(slave, fd) < 0) error_number = errno;
        }
        if (slave > 2) ::close(slave);
        // The shell gets the terminal and nothing else of ours; the report pipe
        // still works until exec.
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    }
    if (error_number == 0) {
        constexpr int max_arguments = 16;
        const char* argv[max_arguments + 2] = {base_name(program)};
        for (int i = 0; arguments && arguments[i] && i < max_arguments; ++i) argv[i + 1] = arguments[i];
        ::execve(program, const_cast<char* const*>(argv), const_cast<char* const*>(environment));
        error_number = errno;
    }
    [[maybe_unused]] ssize_t n = ::write(report_fd, &error_number, sizeof error_number);
    ::_exit(127);
}

}  // namespace

const char* user_shell() {
    const char* shell = std::getenv("SHELL");
    if (shell && *shell) return shell;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_shell && *entry->pw_shell) {
        return entry->pw_shell;
    }
    return "/bin/sh";
}

std::optional<SystemFailure> PtyChild::start(const char* program, const termios& mode, TerminalSize size,
                                             const char* const* arguments) {
    int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) return SystemFailure{"open", "a pseudo-terminal", errno};
    m_master = Fd(master);
    if (::grantpt(master) < 0 || ::unlockpt(master) < 0) return SystemFailure{"set up", "the pseudo-terminal", errno};
    char slave_path[64];
    if (::ptsname_r(master, slave_path, sizeof slave_path) != 0) {
        return SystemFailure{"name", "the pseudo-terminal", errno};
    }
    struct stat slave_status {};
    if (::stat(slave_path, &slave_status) < 0) return SystemFailure{"find", "the pseudo-terminal", errno};
    m_device = slave_status.st_rdev;

    int report[2];
    if (::pipe2(report, O_CLOEXEC) < 0) return SystemFailure{"create", "a pipe", errno};
    Fd report_read(report[0]);
    Fd report_write(report[1]);
    const std::vector<const char*> environment = child_environment();
    pid_t pid = ::fork();
    if (pid < 0) return SystemFailure{"start", "the shell", errno};
    if (pid == 0) {
        run_program(program, arguments, environment.data(), slave_path, mode, window_size(size), report_write.get());
    }
    m_pid = pid;
    report_write = Fd();

    int error_number = 0;
    ssize_t n;
    do {
        n = ::read(report_read.get(), &error_number, sizeof error_number);
    } while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(sizeof error_number)) {
        int status;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        m_pid = -1;
        return SystemFailure{"run", program, error_number};
    }
    int flags = ::fcntl(master, F_GETFL);
    if (flags < 0 || ::fcntl(master, F_SETFL, flags | O_NONBLOCK) < 0) {
        return SystemFailure{"set up", "the pseudo-terminal", errno};
    }
    return std::nullopt;
}

bool PtyChild::reap(bool wait) {
    if (m_status >= 0 || m_pid < 0) return m_status >= 0;
    int status = 0;
    pid_t pid;
    do {
        pid = ::waitpid(m_pid, &status, wait ? 0 : WNOHANG);
    } while (pid < 0 && errno == EINTR);
    if (pid == m_pid) m_status = status;
    return m_status >= 0;
}

void PtyChild::resize(TerminalSize size) const {
    winsize w = window_size(size);
    ::ioctl(m_master.get(), TIOCSWINSZ, &w);
}

}  // namespace host
