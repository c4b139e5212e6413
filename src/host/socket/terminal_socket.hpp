// The per-terminal socket: the resident copy listens on it, and another copy in
// the same terminal carries multiplex (2Fh) and DOS (21h) calls over it to the
// resident copy's own handlers.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sys/types.h>

#include "host/fd.hpp"
#include "host/socket/socket_directory.hpp"
#include "host/socket/socket_failure.hpp"
#include "pc/registers.hpp"

namespace host {

// Owns the listening socket and its file; the file goes with it. Served from an
// event loop without ever waiting: each peer's record is read as it arrives, so a
// peer that sends half a record, or nothing, costs only its own request.
class TerminalSocketServer {
public:
    // Finishes the call: `regs` come in as the caller passed them and go back as
    // the answer. It may close the server.
    using Handler = void (*)(std::uint8_t interrupt, pc::Registers& regs, void* self);
    // A peer's record must have come whole this long after it was accepted.
    static constexpr int request_wait_ms = 500;
    // Peers read at once; more wait in the listening socket's backlog for a place.
    static constexpr int max_peers = 16;

    TerminalSocketServer() = default;
    TerminalSocketServer(const TerminalSocketServer&) = delete;
    TerminalSocketServer& operator=(const TerminalSocketServer&) = delete;
    ~TerminalSocketServer() { close(); }

    // Listens at the terminal's socket path, making the directory when missing
    // and replacing a socket left there.
    std::optional<SocketFailure> open(dev_t terminal);
    // To poll for reading; -1 when closed. Readable when a peer connects or sends,
    // and when a peer's time is up.
    int fd() const { return m_events.get(); }
    const char* path() const { return m_path.c_str(); }
    // When fd() is readable, without waiting: takes new peers and what each has
    // sent, and answers each whole call of our own user. Any other peer, anything
    // malformed, and a peer whose record has not come in time is closed without an
    // answer.
    void serve(Handler handler, void* self);
    // Closes, and removes the file while it is still the one this process bound.
    void close();

private:
    struct Peer {
        Fd connection;
        std::array<std::uint8_t, 32> record{};  // room for a call record (socket_record.hpp)
        std::size_t received = 0;
        std::int64_t deadline_ms = 0;
    };
    void accept_peers(std::int64_t now_ms);
    // False once the peer is done with: answered, refused or out of time.
    bool read_peer(Peer& peer, Handler handler, void* self, std::int64_t now_ms);
    void drop_peer(Peer& peer);
    void watch(int fd, bool on);
    void set_timer();

    Fd m_listener;
    Fd m_events;  // epoll over the listener, the peers and the timer
    Fd m_timer;   // the nearest peer's deadline
    bool m_listening = false;  // the listener is watched: there is room for a peer
    std::array<Peer, max_peers> m_peers;
    SocketPath m_path;
    dev_t m_file_device = 0;
    ino_t m_file_inode = 0;
    pid_t m_owner = 0;
};

// The resident copy of this process's controlling terminal answers the call;
// nullopt when none does (no terminal, no copy, not ours, no answer in time).
std::optional<pc::Registers> ask_resident_copy(std::uint8_t interrupt, const pc::Registers& regs,
                                               int timeout_ms = 3000);
// The same at a given socket path.
std::optional<pc::Registers> ask_resident_copy_at(const char* socket_path, std::uint8_t interrupt,
                                                  const pc::Registers& regs, int timeout_ms = 3000);

}  // namespace host
