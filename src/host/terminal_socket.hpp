// The per-terminal socket: the resident copy listens on it, and another copy in
// the same terminal carries multiplex (2Fh) and DOS (21h) calls over it to the
// resident copy's own handlers.
#pragma once
#include <cstdint>
#include <optional>
#include <sys/types.h>

#include "host/fd.hpp"
#include "host/socket_directory.hpp"
#include "host/socket_failure.hpp"
#include "pc/registers.hpp"

namespace host {

// Owns the listening socket and its file; the file goes with it.
class TerminalSocketServer {
public:
    // Finishes the call: `regs` come in as the caller passed them and go back as
    // the answer. It may close the server.
    using Handler = void (*)(std::uint8_t interrupt, pc::Registers& regs, void* self);
    // The longest serve() waits for peers, in all.
    static constexpr int request_wait_ms = 500;

    TerminalSocketServer() = default;
    TerminalSocketServer(const TerminalSocketServer&) = delete;
    TerminalSocketServer& operator=(const TerminalSocketServer&) = delete;
    ~TerminalSocketServer() { close(); }

    // Listens at the terminal's socket path, making the directory when missing
    // and replacing a socket left there.
    std::optional<SocketFailure> open(dev_t terminal);
    // To poll for reading; -1 when closed.
    int fd() const { return m_listener.get(); }
    const char* path() const { return m_path.c_str(); }
    // When fd() is readable: answers each pending call of our own user; any other
    // peer, and anything malformed, is closed without an answer.
    void serve(Handler handler, void* self);
    // Closes, and removes the file while it is still the one this process bound.
    void close();

private:
    Fd m_listener;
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
