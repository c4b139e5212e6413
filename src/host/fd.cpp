// File descriptor ownership and complete writes.
#include "host/fd.hpp"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace host {

Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = other.release();
    }
    return *this;
}

Fd::~Fd() {
    // A close that fails leaves nothing to undo: the descriptor is gone either way.
    if (m_fd >= 0) ::close(m_fd);
}

int Fd::release() {
    int fd = m_fd;
    m_fd = -1;
    return fd;
}

std::optional<SystemFailure> write_all(int fd, std::string_view bytes, const char* object) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        // A device that takes nothing and reports nothing would be asked for ever.
        if (n == 0) return SystemFailure{"write", object, EIO};
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, -1) < 0 && errno != EINTR) return SystemFailure{"wait for", object, errno};
            // A descriptor that is not open answers at once, and never becomes writable.
            if (p.revents & POLLNVAL) return SystemFailure{"wait for", object, EBADF};
            continue;
        }
        return SystemFailure{"write", object, errno};
    }
    return std::nullopt;
}

}  // namespace host
