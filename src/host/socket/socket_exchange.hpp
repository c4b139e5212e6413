// Bounded exchanges on a non-blocking local socket: whole records in and out
// before a deadline on the monotonic clock, and who the peer is.
#pragma once
#include <cstdint>
#include <span>
#include <sys/un.h>

namespace host {

std::int64_t monotonic_ms();

// False when `path` does not fit.
bool socket_address(const char* path, sockaddr_un& out);

// All of `bytes`, or false on an error, the peer's end of file or the deadline.
// Each first tries at once, so bytes already waiting pass even past the deadline.
bool receive_before(int fd, std::span<std::uint8_t> bytes, std::int64_t deadline_ms);
bool send_before(int fd, std::span<const std::uint8_t> bytes, std::int64_t deadline_ms);

// Whether the peer ran as our effective user when it connected or listened.
bool peer_is_own_user(int fd);

}  // namespace host
