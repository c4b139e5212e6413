// Another copy's end of the terminal's socket: one call, one answer, within a
// time-out; any doubt about who answers is no answer.
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

#include "host/terminal/controlling_terminal.hpp"
#include "host/socket/socket_exchange.hpp"
#include "host/socket/socket_record.hpp"
#include "host/socket/terminal_socket.hpp"

namespace host {

namespace {

constexpr int busy_retry_ms = 10;

bool connect_before(int fd, const sockaddr_un& address, std::int64_t deadline_ms) {
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
        if (errno == EINTR) continue;
        if (errno == EISCONN) return true;
        // EAGAIN: the resident copy's backlog is full; it may drain soon.
        std::int64_t left_ms = deadline_ms - monotonic_ms();
        if (errno != EAGAIN || left_ms <= 0) return false;
        ::poll(nullptr, 0, static_cast<int>(left_ms < busy_retry_ms ? left_ms : busy_retry_ms));
    }
}

}  // namespace

std::optional<pc::Registers> ask_resident_copy_at(const char* socket_path, std::uint8_t interrupt,
                                                  const pc::Registers& regs, int timeout_ms) {
    std::int64_t deadline_ms = monotonic_ms() + timeout_ms;
    sockaddr_un address;
    if (!socket_address(socket_path, address)) return std::nullopt;
    Fd connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!connection.valid() || !connect_before(connection.get(), address, deadline_ms)) return std::nullopt;
    if (!peer_is_own_user(connection.get())) return std::nullopt;

    SocketCall call{interrupt, regs};
    CallRecord reply;
    if (!send_before(connection.get(), encode_call(call), deadline_ms) ||
        !receive_before(connection.get(), reply, deadline_ms))
        return std::nullopt;
    auto answer = decode_call(reply);
    if (!answer || answer->interrupt != interrupt) return std::nullopt;
    return answer->regs;
}

std::optional<pc::Registers> ask_resident_copy(std::uint8_t interrupt, const pc::Registers& regs, int timeout_ms) {
    dev_t terminal = 0;
    if (!controlling_terminal(terminal)) return std::nullopt;
    SocketPath path;
    if (terminal_socket_path(terminal, false, path)) return std::nullopt;  // never made by a client
    return ask_resident_copy_at(path.c_str(), interrupt, regs, timeout_ms);
}

}  // namespace host
