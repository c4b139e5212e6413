// Choosing, making and checking the socket directory, and naming a terminal's socket.
#include "host/socket/socket_directory.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace host {

namespace {

constexpr unsigned unix98_pty_first_major = 136;  // eight majors of 256 pseudo-terminals
constexpr unsigned unix98_pty_last_major = 143;
constexpr mode_t owner_search_write = S_IWUSR | S_IXUSR;
constexpr std::size_t longest_name = sizeof "/tty-4095-1048575" - 1;  // 12-bit major, 20-bit minor

// A runtime directory is the user's own (0700, as the desktop base directories ask): one
// that group or others may write in lets them move our socket directory away and
// put another in its place, so it is taken as unusable.
bool usable_runtime_dir(const char* dir) {
    if (dir == nullptr || dir[0] != '/') return false;
    struct stat st {};
    if (::stat(dir, &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & owner_search_write) == owner_search_write &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Refuses a directory that another user could reach, or could have put there.
std::optional<SocketFailure> check_directory(const SocketPath& dir, const struct stat& st) {
    const char* reason = nullptr;
    if (S_ISLNK(st.st_mode)) {
        reason = "is a symlink";
    } else if (!S_ISDIR(st.st_mode)) {
        reason = "is not a directory";
    } else if (st.st_uid != ::geteuid()) {
        reason = "is not owned by you";
    } else if (st.st_mode & (S_IRWXG | S_IRWXO)) {
        reason = "is open to group or others";
    }
    if (reason == nullptr) return std::nullopt;
    return socket_failure("socket directory %s %s", dir.c_str(), reason);
}

}  // namespace

std::optional<SocketFailure> socket_directory(const char* runtime_dir, const char* temporary_dir,
                                              SocketPath& out, bool create) {
    bool chosen = usable_runtime_dir(runtime_dir) && out.assign(runtime_dir) && out.append("/tallypop") &&
                  out.size() + longest_name <= SocketPath::capacity;
    if (!chosen) {
        char name[32];
        std::snprintf(name, sizeof name, "/tallypop-%u", static_cast<unsigned>(::geteuid()));
        if (!out.assign(temporary_dir) || !out.append(name))
            return socket_failure("socket directory in %s is too long", temporary_dir);
    }

    struct stat st {};
    if (::lstat(out.c_str(), &st) == 0) return check_directory(out, st);
    if (errno != ENOENT) return socket_failure("cannot examine socket directory %s: %s", out.c_str(), std::strerror(errno));
    if (!create) return std::nullopt;
    // mkdir never follows a symlink in the last place; EEXIST means another copy
    // made it at the same moment, or someone else did: the check below tells.
    if (::mkdir(out.c_str(), 0700) != 0 && errno != EEXIST)
        return socket_failure("cannot create socket directory %s: %s", out.c_str(), std::strerror(errno));
    if (::lstat(out.c_str(), &st) != 0)
        return socket_failure("cannot examine socket directory %s: %s", out.c_str(), std::strerror(errno));
    return check_directory(out, st);
}

std::optional<SocketFailure> socket_directory(SocketPath& out, bool create) {
    return socket_directory(std::getenv("XDG_RUNTIME_DIR"), "/tmp", out, create);
}

SocketName terminal_socket_name(dev_t terminal) {
    unsigned major_number = major(terminal);
    unsigned minor_number = minor(terminal);
    char name[SocketName::capacity + 1];
    if (major_number >= unix98_pty_first_major && major_number <= unix98_pty_last_major) {
        std::snprintf(name, sizeof name, "pts-%u", (major_number - unix98_pty_first_major) * 256 + minor_number);
    } else {
        std::snprintf(name, sizeof name, "tty-%u-%u", major_number, minor_number);
    }
    return SocketName(name);
}

std::optional<SocketFailure> terminal_socket_path(dev_t terminal, bool create, SocketPath& out) {
    if (auto failure = socket_directory(out, create)) return failure;
    SocketName name = terminal_socket_name(terminal);
    SocketPath dir = out;
    if (out.push_back('/') && out.append(name.view())) return std::nullopt;
    return socket_failure("socket path for %s in %s is too long", name.c_str(), dir.c_str());
}

}  // namespace host
