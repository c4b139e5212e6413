// Deadlines, socket addresses and peer credentials for the terminal's socket.
#include "host/socket/socket_exchange.hpp"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "host/loop/monotonic_clock.hpp"

namespace host {

namespace {

// Waits for `events` until the deadline. True also on a hang-up or an error:
// the next call on the socket says which.
bool wait_for(int fd, short events, std::int64_t deadline_ms) {
    for (;;) {
        std::int64_t left_ms = deadline_ms - monotonic_ms();
        if (left_ms <= 0) return false;
        pollfd p{fd, events, 0};
        int n = ::poll(&p, 1, static_cast<int>(left_ms));
        if (n > 0) return true;
        if (n == 0 || errno != EINTR) return false;
    }
}

}  // namespace

std::int64_t monotonic_ms() { return now_ns() / ns_per_ms; }

bool socket_address(const char* path, sockaddr_un& out) {
    out = sockaddr_un{};
    out.sun_family = AF_UNIX;
    std::size_t length = std::strlen(path);
    if (length >= sizeof out.sun_path) return false;
    std::memcpy(out.sun_path, path, length + 1);
    return true;
}

bool receive_before(int fd, std::span<std::uint8_t> bytes, std::int64_t deadline_ms) {
    while (!bytes.empty()) {
        ssize_t n = ::recv(fd, bytes.data(), bytes.size(), MSG_DONTWAIT);
        if (n > 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0) return false;
        if (errno == EINTR) continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && wait_for(fd, POLLIN, deadline_ms)) continue;
        return false;
    }
    return true;
}

bool send_before(int fd, std::span<const std::uint8_t> bytes, std::int64_t deadline_ms) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL: a peer that has gone is an error here, not a SIGPIPE.
        ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n >= 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(n));
            continue;
        }
        if (errno == EINTR) continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && wait_for(fd, POLLOUT, deadline_ms)) continue;
        return false;
    }
    return true;
}

bool peer_is_own_user(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer) return false;
    return peer.uid == ::geteuid();
}

}  // namespace host
