// The resident copy's end of the terminal's socket: one short call a connection,
// none of which may hold the event loop past its bound.
#include "host/terminal_socket.hpp"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/socket_exchange.hpp"
#include "host/socket_record.hpp"

namespace host {

namespace {

constexpr int listen_backlog = 16;

// A request is one record and nothing after it.
bool more_waiting(int fd) {
    std::uint8_t byte;
    ssize_t n;
    do {
        n = ::recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
    } while (n < 0 && errno == EINTR);
    return n > 0;
}

void answer(int connection, TerminalSocketServer::Handler handler, void* self, std::int64_t deadline_ms) {
    if (!peer_is_own_user(connection)) return;  // nothing is read from another user
    CallRecord request;
    if (!receive_before(connection, request, deadline_ms) || more_waiting(connection)) return;
    auto call = decode_call(request);
    if (!call) return;
    handler(call->interrupt, call->regs, self);
    send_before(connection, encode_call(*call), deadline_ms);
}

}  // namespace

std::optional<SocketFailure> TerminalSocketServer::open(dev_t terminal) {
    close();
    SocketPath path;
    if (auto failure = terminal_socket_path(terminal, true, path)) return failure;
    sockaddr_un address;
    socket_address(path.c_str(), address);  // fits: the path is a SocketPath

    Fd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!listener.valid()) return socket_failure("cannot create socket %s: %s", path.c_str(), std::strerror(errno));
    // The terminal is ours now, so a socket already named after it was left by a
    // copy whose terminal has gone: it is replaced, whether or not it still answers.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return socket_failure("cannot remove old socket %s: %s", path.c_str(), std::strerror(errno));
    mode_t saved_mask = ::umask(0177);  // the socket file 0600
    int bound = ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    int bind_error = errno;
    ::umask(saved_mask);
    if (bound != 0) return socket_failure("cannot bind socket %s: %s", path.c_str(), std::strerror(bind_error));

    struct stat st {};
    const char* failed = nullptr;
    if (::lstat(path.c_str(), &st) != 0) {
        failed = "examine";
    } else if (::listen(listener.get(), listen_backlog) != 0) {
        failed = "listen on";
    }
    if (failed) {
        int error = errno;
        ::unlink(path.c_str());
        return socket_failure("cannot %s socket %s: %s", failed, path.c_str(), std::strerror(error));
    }
    m_listener = std::move(listener);
    m_path = path;
    m_file_device = st.st_dev;
    m_file_inode = st.st_ino;
    m_owner = ::getpid();
    return std::nullopt;
}

void TerminalSocketServer::serve(Handler handler, void* self) {
    // One deadline for the whole call: a peer of our own user that sends nothing
    // costs at most that, however many connect. What is still pending then makes
    // fd() readable again for the next call.
    std::int64_t deadline_ms = monotonic_ms() + request_wait_ms;
    while (m_listener.valid() && monotonic_ms() < deadline_ms) {
        int fd = ::accept4(m_listener.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;  // none pending, or none acceptable now
        }
        Fd connection(fd);
        answer(connection.get(), handler, self, deadline_ms);
    }
}

void TerminalSocketServer::close() {
    if (!m_listener.valid()) return;
    // A forked child leaves the file to its parent, and a later copy may have
    // put its own socket at the path. The file goes before the socket closes:
    // while it is bound, its inode number cannot pass to another file.
    struct stat st {};
    if (m_owner == ::getpid() && ::lstat(m_path.c_str(), &st) == 0 && st.st_dev == m_file_device &&
        st.st_ino == m_file_inode)
        ::unlink(m_path.c_str());
    m_listener = Fd();
}

}  // namespace host
