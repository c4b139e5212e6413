// The resident copy's end of the terminal's socket: one short call a connection,
// read as it arrives. Nothing here waits: epoll tells the event loop when a peer
// connects or sends, and a timer when the nearest peer's time is up.
#include "host/socket/terminal_socket.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include "host/socket/socket_exchange.hpp"
#include "host/socket/socket_record.hpp"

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
    Fd events(::epoll_create1(EPOLL_CLOEXEC));
    Fd timer(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC));
    epoll_event watched{};
    watched.events = EPOLLIN;
    watched.data.fd = timer.get();
    if (!events.valid() || !timer.valid() || ::epoll_ctl(events.get(), EPOLL_CTL_ADD, timer.get(), &watched) != 0) {
        int error = errno;
        ::unlink(path.c_str());
        return socket_failure("cannot watch socket %s: %s", path.c_str(), std::strerror(error));
    }
    m_listener = std::move(listener);
    m_events = std::move(events);
    m_timer = std::move(timer);
    m_listening = false;
    watch(m_listener.get(), true);
    m_listening = true;
    m_path = path;
    m_file_device = st.st_dev;
    m_file_inode = st.st_ino;
    m_owner = ::getpid();
    return std::nullopt;
}

void TerminalSocketServer::watch(int fd, bool on) {
    epoll_event watched{};
    watched.events = EPOLLIN;
    watched.data.fd = fd;
    ::epoll_ctl(m_events.get(), on ? EPOLL_CTL_ADD : EPOLL_CTL_DEL, fd, &watched);
}

void TerminalSocketServer::set_timer() {
    std::int64_t nearest_ms = 0;
    for (const Peer& peer : m_peers) {
        if (peer.connection.valid() && (nearest_ms == 0 || peer.deadline_ms < nearest_ms)) nearest_ms = peer.deadline_ms;
    }
    itimerspec when{};  // all zero: disarmed
    if (nearest_ms > 0) {
        when.it_value.tv_sec = static_cast<time_t>(nearest_ms / 1000);
        when.it_value.tv_nsec = static_cast<long>(nearest_ms % 1000) * 1000000L;
    }
    ::timerfd_settime(m_timer.get(), TFD_TIMER_ABSTIME, &when, nullptr);
}

void TerminalSocketServer::drop_peer(Peer& peer) {
    if (!peer.connection.valid()) return;
    watch(peer.connection.get(), false);
    peer.connection = Fd();
}

// Reads what the peer has sent so far; once its record is whole, the call is
// answered if it is well-formed and nothing follows it.
bool TerminalSocketServer::read_peer(Peer& peer, Handler handler, void* self, std::int64_t now_ms) {
    static_assert(call_record_size <= std::tuple_size_v<decltype(peer.record)>);
    while (peer.received < call_record_size) {
        ssize_t n = ::recv(peer.connection.get(), peer.record.data() + peer.received, call_record_size - peer.received,
                           MSG_DONTWAIT);
        if (n > 0) {
            peer.received += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return now_ms < peer.deadline_ms;
        return false;  // end of file, or an error, before the record was whole
    }
    CallRecord request;
    std::copy_n(peer.record.begin(), call_record_size, request.begin());
    auto call = more_waiting(peer.connection.get()) ? std::nullopt : decode_call(request);
    if (!call) return false;
    // The handler may close the server, and with it every peer: this one's answer
    // still goes out.
    Fd connection = std::move(peer.connection);
    watch(connection.get(), false);
    handler(call->interrupt, call->regs, self);
    send_before(connection.get(), encode_call(*call), now_ms);  // a fresh socket's buffer takes it at once
    return false;
}

void TerminalSocketServer::accept_peers(std::int64_t now_ms) {
    for (Peer& peer : m_peers) {
        if (peer.connection.valid()) continue;
        for (;;) {
            int fd = ::accept4(m_listener.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0 && (errno == EINTR || errno == ECONNABORTED)) continue;
            if (fd < 0) return;  // none pending, or none acceptable now
            Fd connection(fd);
            if (!peer_is_own_user(connection.get())) continue;  // nothing is read from another user
            peer.connection = std::move(connection);
            peer.received = 0;
            peer.deadline_ms = now_ms + request_wait_ms;
            watch(peer.connection.get(), true);
            break;
        }
    }
}

void TerminalSocketServer::serve(Handler handler, void* self) {
    if (!m_events.valid()) return;
    std::uint64_t expirations;
    [[maybe_unused]] ssize_t n = ::read(m_timer.get(), &expirations, sizeof expirations);
    const std::int64_t now_ms = monotonic_ms();
    accept_peers(now_ms);
    for (Peer& peer : m_peers) {
        if (!peer.connection.valid()) continue;
        if (!read_peer(peer, handler, self, now_ms)) drop_peer(peer);
        if (!m_events.valid()) return;  // the handler closed the server
    }
    accept_peers(now_ms);  // into the places just freed
    // With every place taken, the listener is not watched, so that connections
    // waiting in its backlog do not wake the loop until a place is free.
    bool room = false;
    for (const Peer& peer : m_peers) room = room || !peer.connection.valid();
    if (room != m_listening) watch(m_listener.get(), room);
    m_listening = room;
    set_timer();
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
    // Only descriptors are closed: the epoll set may be shared with a forked
    // child, whose close must not change the parent's.
    for (Peer& peer : m_peers) peer.connection = Fd();
    m_listener = Fd();
    m_timer = Fd();
    m_events = Fd();
    m_listening = false;
}

}  // namespace host
