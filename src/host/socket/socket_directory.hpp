// Where a terminal's socket lives: an owner-only directory, and a name made from
// the terminal's device number, so that every copy in one terminal finds one socket.
#pragma once
#include <optional>
#include <sys/types.h>
#include <sys/un.h>

#include "host/socket/socket_failure.hpp"
#include "pc/fixed_text.hpp"

namespace host {

using SocketPath = FixedText<sizeof(sockaddr_un::sun_path) - 1>;  // room for the closing zero
using SocketName = FixedText<31>;

// $XDG_RUNTIME_DIR/tallypop when the variable names a usable directory (absolute,
// a directory owned and writable by us and by nobody else, short enough for any
// socket name in it),
// else /tmp/tallypop-UID. With `create` it is made 0700 when missing; a missing
// one is no failure without. One that exists is refused when it is a symlink, not
// a directory, not ours, or open to group or others.
std::optional<SocketFailure> socket_directory(SocketPath& out, bool create);
// The same from a given runtime directory (nullptr: none) and temporary folder.
std::optional<SocketFailure> socket_directory(const char* runtime_dir, const char* temporary_dir,
                                              SocketPath& out, bool create);

// "pts-N" for a Unix98 pseudo-terminal, "tty-MAJOR-MINOR" for any other device.
SocketName terminal_socket_name(dev_t terminal);

// The socket directory, then the terminal's name; refused when the whole does not
// fit in a socket address.
std::optional<SocketFailure> terminal_socket_path(dev_t terminal, bool create, SocketPath& out);

}  // namespace host
