// What the terminal sent and no one has taken yet: a foreground run's keys and a
// resident copy's keys and program input both come through here. It reads only
// into the room it has, so a side that does not take its bytes holds the terminal.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "host/system_failure.hpp"

namespace host {

class TerminalInput {
public:
    static constexpr std::size_t capacity = 4096;

    explicit TerminalInput(int fd) : m_fd(fd) {}

    int fd() const { return m_fd; }
    std::span<const std::uint8_t> bytes() const { return {m_bytes.data(), m_size}; }
    bool empty() const { return m_size == 0; }
    bool full() const { return m_size == m_bytes.size(); }
    // The terminal has ended (end of file, a hang-up) or a read failed.
    bool ended() const { return m_ended; }
    const std::optional<SystemFailure>& failure() const { return m_failure; }
    std::int64_t last_input_ns() const { return m_last_input_ns; }
    // Whether the terminal has been quiet for `ns` since its last bytes.
    bool quiet_for(std::int64_t ns) const;

    // Reads what is there into the room left (one read(2)).
    void read();
    // Reads again if more is waiting now; true when it was.
    bool read_if_waiting();
    // Bytes read before this run's loop began (what came after the key that
    // ended the installed window).
    void start_with(std::span<const std::uint8_t> bytes);
    // The first `count` bytes are dealt with.
    void take(std::size_t count);

private:
    int m_fd;
    std::array<std::uint8_t, capacity> m_bytes{};
    std::size_t m_size = 0;
    std::int64_t m_last_input_ns = 0;
    bool m_ended = false;
    std::optional<SystemFailure> m_failure;
};

}  // namespace host
