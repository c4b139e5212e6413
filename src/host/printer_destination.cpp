// Printing one byte at a time to a file or device, with the PC's status bits:
// cannot open = not selected, disk full = out of paper, a device that takes no byte
// within the time-out = time-out, any other write error = I/O error.
#include "host/printer_destination.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace host {

namespace {

namespace bits = pc::printer_status;

// Waits until the descriptor takes a byte; false when the time-out passes first.
bool wait_writable(int fd, int time_out_ms) {
    pollfd p{fd, POLLOUT, 0};
    for (;;) {
        int n = ::poll(&p, 1, time_out_ms);
        if (n > 0) return true;
        if (n == 0) return false;
        if (errno != EINTR) return true;  // let the write report what is wrong
    }
}

}  // namespace

PrinterDestination::PrinterDestination(int port, int time_out_ms) : m_time_out_ms(time_out_ms) {
    std::snprintf(m_path.data(), m_path.size(), "/dev/lp%d", port);
}

void PrinterDestination::route_to(const char* destination) {
    std::snprintf(m_path.data(), m_path.size(), "%s", destination);
    m_named = true;
    m_fd = Fd();
    m_failure[0] = '\0';
}

void PrinterDestination::note_failure(const char* operation, int error_number) {
    if (m_failure[0] != '\0') return;  // reported once
    std::snprintf(m_failure.data(), m_failure.size(), "tallypop: cannot %s printer %s: %s", operation,
                  m_path.data(), std::strerror(error_number));
}

bool PrinterDestination::open_destination() {
    if (m_fd.valid()) return true;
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
    return true;
}

std::uint8_t PrinterDestination::status() {
    return open_destination() ? bits::ready : 0;
}

std::uint8_t PrinterDestination::print(std::uint8_t byte) {
    if (!open_destination()) return 0;
    for (;;) {
        ssize_t n = ::write(m_fd.get(), &byte, 1);
        if (n == 1) return bits::ready;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (wait_writable(m_fd.get(), m_time_out_ms)) continue;
            return bits::selected | bits::time_out;
        }
        int error_number = n < 0 ? errno : EIO;
        note_failure("write to", error_number);
        if (error_number == ENOSPC || error_number == EDQUOT) return bits::selected | bits::out_of_paper;
        return bits::selected | bits::io_error;
    }
}

}  // namespace host
