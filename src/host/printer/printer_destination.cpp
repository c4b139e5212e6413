// Printing one byte at a time to a file or device, with the PC's status bits:
// cannot open = not selected, a byte the device cannot take now = busy, disk full
// = out of paper, any other write error = I/O error. Nothing here waits: the BIOS
// waits for a busy port, and counts its time-out.
#include "host/printer/printer_destination.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace host {

namespace {

namespace bits = pc::printer_status;

// Whether a byte written now would be taken. An error condition counts as ready:
// the write then says what is wrong.
bool writable_now(int fd) {
    pollfd p{fd, POLLOUT, 0};
    int n;
    do {
        n = ::poll(&p, 1, 0);
    } while (n < 0 && errno == EINTR);
    return n != 0;
}

// Whether `fd` is the terminal at `terminal_fd`: the same device, or /dev/tty (a
// node of its own) standing for the controlling terminal that it is.
bool same_terminal(int fd, int terminal_fd) {
    if (terminal_fd < 0 || !::isatty(fd)) return false;
    struct stat printer {}, terminal {};
    if (::fstat(fd, &printer) == 0 && ::fstat(terminal_fd, &terminal) == 0 &&
        printer.st_rdev == terminal.st_rdev) {
        return true;
    }
    pid_t session = ::tcgetsid(fd);
    return session >= 0 && session == ::tcgetsid(terminal_fd);
}

}  // namespace

PrinterDestination::PrinterDestination(int port) {
    std::snprintf(m_path.data(), m_path.size(), "/dev/lp%d", port);
}

void PrinterDestination::route_to(const char* destination) {
    m_path_too_long = std::strlen(destination) >= m_path.size();
    if (m_path_too_long) {
        std::snprintf(m_path.data(), m_path.size(), "%.*s...", static_cast<int>(m_path.size() - 4), destination);
    } else {
        std::snprintf(m_path.data(), m_path.size(), "%s", destination);
    }
    m_named = true;
    m_fd = Fd();
    m_failed_status = 0;
    m_on_terminal = false;
    m_failed_operation = nullptr;
}

void PrinterDestination::watch_terminal(int terminal_fd, Overwritten overwritten, void* self) {
    m_terminal_fd = terminal_fd;
    m_overwritten = overwritten;
    m_overwritten_self = self;
    m_on_terminal = m_fd.valid() && same_terminal(m_fd.get(), terminal_fd);
}

void PrinterDestination::note_failure(const char* operation, int error_number, const char* reason) {
    if (m_failed_operation != nullptr) return;  // reported once
    m_failed_operation = operation;
    m_failed_error = error_number;
    m_failed_reason = reason;
}

// No write failed: the device took nothing, and said nothing, for the whole wait.
void PrinterDestination::timed_out() { note_failure("write to", 0, "it took no byte for 5 seconds (time-out)"); }

const char* PrinterDestination::failure() const {
    if (m_failed_operation == nullptr) return "";
    std::snprintf(m_failure.data(), m_failure.size(), "tallypop: cannot %s printer %s: %s", m_failed_operation,
                  m_path.data(), m_failed_reason ? m_failed_reason : std::strerror(m_failed_error));
    return m_failure.data();
}

bool PrinterDestination::open_destination() {
    if (m_fd.valid()) return true;
    if (m_path_too_long) {
        note_failure("open", ENAMETOOLONG);
        return false;
    }
    // Never create a file in place of a missing device node; a named file is
    // appended to. Non-blocking, so that a stalled device cannot hold the terminal.
    int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | (m_named ? O_CREAT : 0);
    int fd;
    do {
        fd = ::open(m_path.data(), flags, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        note_failure("open", errno);
        return false;
    }
    m_fd = Fd(fd);
    m_on_terminal = same_terminal(fd, m_terminal_fd);
    return true;
}

// A write's failure is the status until one status read has shown it; the next
// print tries the destination again (the disk may have room by then).
std::uint8_t PrinterDestination::status() {
    if (!open_destination()) return 0;
    if (std::uint8_t failed = m_failed_status) {
        m_failed_status = 0;
        return failed;
    }
    return writable_now(m_fd.get()) ? bits::ready : bits::selected;
}

std::optional<std::uint8_t> PrinterDestination::print(std::uint8_t byte) {
    if (!open_destination()) return std::uint8_t{0};  // not selected: the byte goes nowhere
    for (;;) {
        ssize_t n = ::write(m_fd.get(), &byte, 1);
        if (n == 1) {
            if (m_on_terminal && m_overwritten) m_overwritten(m_overwritten_self);
            return bits::ready;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return std::nullopt;  // busy
        int error_number = n < 0 ? errno : EIO;  // a write that takes nothing and says nothing
        note_failure("write to", error_number);
        bool full = error_number == ENOSPC || error_number == EDQUOT;
        m_failed_status = static_cast<std::uint8_t>(bits::ready | (full ? bits::out_of_paper : bits::io_error));
        return m_failed_status;
    }
}

}  // namespace host
