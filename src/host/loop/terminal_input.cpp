/*
 * Keeps unread terminal bytes packed at the front of a fixed buffer: reads append behind them,
 * take() removes from the front, and an end or failure, once noted, stops further reads.
 */
#include "host/loop/terminal_input.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "host/loop/event_loop.hpp"
#include "host/loop/monotonic_clock.hpp"

namespace host {

bool TerminalInput::quiet_for(std::int64_t ns) const { return now_ns() - m_last_input_ns >= ns; }

void TerminalInput::read() {
    // With a full buffer the call would ask for 0 bytes, and its result of 0 would pass for end of
    // file.
    if (m_ended || full()) return;
    ssize_t n = ::read(m_fd, m_bytes.data() + m_size, m_bytes.size() - m_size);
    if (n > 0) {
        m_size += static_cast<std::size_t>(n);
        m_last_input_ns = now_ns();
    } else if (n == 0 || errno == EIO) {
        m_ended = true;  // end of file, or the terminal hung up
    } else if (errno != EINTR && errno != EAGAIN) {
        m_failure = SystemFailure{"read", "terminal input", errno};
        m_ended = true;
    }
}

bool TerminalInput::read_if_waiting() {
    if (m_ended || full() || !readable_now(m_fd)) return false;
    read();
    return true;
}

void TerminalInput::start_with(std::span<const std::uint8_t> bytes) {
    // Replaces what was held; bytes past the capacity are dropped.
    m_size = std::min(bytes.size(), m_bytes.size());
    std::copy_n(bytes.begin(), m_size, m_bytes.begin());
    m_last_input_ns = now_ns();
}

void TerminalInput::take(std::size_t count) {
    // `count` must not exceed m_size, or the subtraction wraps. With 5 bytes held, take(2) moves 3
    // down over themselves, hence memmove.
    std::memmove(m_bytes.data(), m_bytes.data() + count, m_size - count);
    m_size -= count;
}

}  // namespace host
