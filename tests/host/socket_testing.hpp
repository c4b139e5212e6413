// For the socket's tests: a directory of their own that goes with them,
// XDG_RUNTIME_DIR pointed at it while they run, and a peer connected at once.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "host/socket/socket_exchange.hpp"

namespace host_testing {

inline constexpr uid_t nobody = 65534;

class ScratchDir {
public:
    ScratchDir() {
        char name[] = "/tmp/tallypop-socket-test.XXXXXX";
        if (::mkdtemp(name)) m_path = name;
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir() {
        if (m_path.empty()) return;
        auto remove = [](const char* path, const struct stat*, int, FTW*) { return ::remove(path); };
        ::nftw(m_path.c_str(), remove, 16, FTW_DEPTH | FTW_PHYS);
    }
    const std::string& path() const { return m_path; }
    std::string at(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Sets XDG_RUNTIME_DIR (nullptr: unsets it) and puts the old value back.
class RuntimeDirScope {
public:
    explicit RuntimeDirScope(const char* value) {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) m_saved = old;
        if (value) ::setenv("XDG_RUNTIME_DIR", value, 1);
        else ::unsetenv("XDG_RUNTIME_DIR");
    }
    RuntimeDirScope(const RuntimeDirScope&) = delete;
    RuntimeDirScope& operator=(const RuntimeDirScope&) = delete;
    ~RuntimeDirScope() {
        if (m_saved) ::setenv("XDG_RUNTIME_DIR", m_saved->c_str(), 1);
        else ::unsetenv("XDG_RUNTIME_DIR");
    }

private:
    std::optional<std::string> m_saved;
};

// A non-blocking connection to `path`, at the byte level; -1 while the server's
// backlog is full.
inline int connect_now(const char* path) {
    sockaddr_un address;
    host::socket_address(path, address);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace host_testing
