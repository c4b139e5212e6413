// Owning a file descriptor, and the write that retries until every byte is out.
#pragma once
#include <optional>
#include <string_view>

#include "host/system_failure.hpp"

namespace host {

// Closes its descriptor when it goes; moves, never copies.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    Fd(Fd&& other) noexcept : m_fd(other.release()) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd();

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release();

private:
    int m_fd = -1;
};

// Writes all of `bytes`, retrying on EINTR and on short writes; waits when the
// descriptor would block. A write that takes nothing, or a descriptor that is not
// open, is a failure too. The failure names `object`.
std::optional<SystemFailure> write_all(int fd, std::string_view bytes, const char* object);

}  // namespace host
