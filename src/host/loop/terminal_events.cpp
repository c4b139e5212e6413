// poll(2) over terminal input and the resize pipe, with the tick timer and the
// escape timeout as its time-outs.
#include "host/loop/terminal_events.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <poll.h>
#include <unistd.h>

#include "host/fd.hpp"
#include "host/loop/monotonic_clock.hpp"
#include "host/terminal/redraw_request.hpp"
#include "host/terminal_size.hpp"

namespace host {

namespace {

constexpr std::int64_t tick_period_ns = tick_period_ms * ns_per_ms;
// After the process was stopped a while, the ticks missed are not all raised at
// once: past these the rest are only counted.
constexpr std::int64_t max_ticks_at_once = 18;

}  // namespace

TerminalEvents::TerminalEvents(int input_fd, int output_fd, ResizePipe* resize, Renderer& renderer)
    : m_input_fd(input_fd), m_output_fd(output_fd), m_resize(resize), m_renderer(renderer),
      m_next_tick_ns(now_ns() + tick_period_ns) {}

void TerminalEvents::set_utf8_input(bool utf8) { m_decoder.set_options({.eight_bit_meta = true, .utf8 = utf8}); }

// A frame is drawn only when nothing more can be raised, just before the loop
// sleeps: a burst of keys in one read is one frame, and a program that ends
// between waits leaves without drawing what it put back.
bool TerminalEvents::wait_event(pc::Machine& pc) {
    for (;;) {
        if (raise_waiting(pc, false)) return true;
        if (m_input_ended || m_failure) return false;
        if (wait_for_input(0)) continue;  // more has come: it goes first
        if (!render(pc)) return false;
        wait_for_input(next_timeout_ms(pc));
    }
}

void TerminalEvents::poll_events(pc::Machine& pc) {
    if (!m_input_ended && !m_failure) wait_for_input(0);
    raise_waiting(pc, true);
}

bool TerminalEvents::render(const pc::Machine& pc) {
    if (m_failure) return false;
    std::string_view bytes = m_renderer.render(pc);
    if (bytes.empty()) return true;
    if (auto failure = write_all(m_output_fd, bytes, "standard output")) {
        fail(*failure);
        return false;
    }
    return true;
}

// One scan code is one keyboard interrupt: a foreground key step runs between a
// key's make code and the releases of the shift or ALT held around it. While the
// keyboard interrupt is masked the codes and the bytes behind them wait, in order.
bool TerminalEvents::raise_waiting(pc::Machine& pc, bool every_code) {
    bool raised = false;
    while (!pc.keyboard_masked()) {
        while (m_codes_next < m_codes_end && !pc.keyboard_masked()) {
            raised = true;
            pc.key_event(m_codes[m_codes_next++]);
            if (!every_code) break;
        }
        if (raised && !every_code) break;
        if (m_input_size == 0) break;
        // A key waiting in the BIOS buffer ends the wait that polls for it (kbhit);
        // what came after it stays as the terminal sent it, for a relay that starts
        // after the wait.
        if (every_code && !pc.keyboard_buffer().empty()) break;
        std::span<const std::uint8_t> input{m_input.data(), m_input_size};
        m_escape_pending = false;
        DecodedKey k = m_decoder.next(input, m_input_ended);
        if (k.result == DecodeResult::NeedMore) {
            // A lone ESC, or the start of a sequence, is taken as it is only once the
            // delay has passed and no further byte is waiting. What waits is short:
            // the buffer has room for it.
            m_escape_pending = now_ns() - m_last_input_ns < m_escape_delay_ns;
            if (m_escape_pending) break;
            if (input_waiting()) {
                read_input();
                continue;
            }
            k = m_decoder.next(input, true);
        }
        if (k.result == DecodeResult::Key) {
            // A paste's printable characters are typed too; its line ends are no key.
            std::copy_n(k.scan_codes.begin(), k.scan_code_count, m_codes.begin());
            m_codes_next = 0;
            m_codes_end = k.scan_code_count;
        } else if (asks_redraw(k, input)) {
            m_renderer.invalidate();
        }
        std::memmove(m_input.data(), m_input.data() + k.byte_count, m_input_size - k.byte_count);
        m_input_size -= k.byte_count;
    }
    if (!m_input_ended && raise_ticks(pc, now_ns())) raised = true;
    return raised;
}

// Ticks that came due while nobody wanted them are only counted, so the tick count
// follows the clock; from the first check that wants them they are raised.
bool TerminalEvents::raise_ticks(pc::Machine& pc, std::int64_t now) {
    bool was_raising = m_raising_ticks;
    m_raising_ticks = pc.ticks_wanted();
    if (now < m_next_tick_ns) return false;
    std::int64_t due = (now - m_next_tick_ns) / tick_period_ns + 1;
    m_next_tick_ns += due * tick_period_ns;
    if (!was_raising || !m_raising_ticks) {
        pc.count_ticks(static_cast<std::uint16_t>(due));
        return false;
    }
    std::int64_t raised = std::min(due, max_ticks_at_once);
    for (std::int64_t i = 0; i < raised; ++i) pc.timer_tick();
    pc.count_ticks(static_cast<std::uint16_t>(due - raised));
    return true;
}

// A masked keyboard decodes nothing, so the escape timeout does not wake it; with
// no tick wanted and no key pending the loop sleeps until input comes.
int TerminalEvents::next_timeout_ms(const pc::Machine& pc) const {
    std::int64_t deadline = pc.ticks_wanted() ? m_next_tick_ns : std::numeric_limits<std::int64_t>::max();
    if (m_escape_pending && !pc.keyboard_masked()) deadline = std::min(deadline, m_last_input_ns + m_escape_delay_ns);
    return deadline == std::numeric_limits<std::int64_t>::max() ? -1 : ms_until(deadline);
}

bool TerminalEvents::wait_for_input(int timeout_ms) {
    // A full buffer is not read until keys are taken from it.
    bool room = m_input_size < m_input.size();
    pollfd fds[2] = {{room ? m_input_fd : -1, POLLIN, 0}, {m_resize ? m_resize->read_fd() : -1, POLLIN, 0}};
    if (::poll(fds, 2, timeout_ms) < 0) {
        if (errno != EINTR) fail({"wait for", "terminal input", errno});
        return false;
    }
    bool resized = fds[1].revents & POLLIN;
    if (resized) resize();
    bool readable = fds[0].revents & (POLLIN | POLLHUP | POLLERR);
    if (readable) read_input();
    return resized || readable;
}

void TerminalEvents::read_input() {
    ssize_t n = ::read(m_input_fd, m_input.data() + m_input_size, m_input.size() - m_input_size);
    if (n > 0) {
        m_input_size += static_cast<std::size_t>(n);
        m_last_input_ns = now_ns();
    } else if (n == 0 || errno == EIO) {
        m_input_ended = true;  // end of file, or the terminal hung up
    } else if (errno != EINTR && errno != EAGAIN) {
        fail({"read", "terminal input", errno});
    }
}

bool TerminalEvents::input_waiting() const {
    pollfd p{m_input_fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR));
}

void TerminalEvents::resize() {
    m_resize->drain();
    SystemFailure failure;
    auto size = read_terminal_size(m_output_fd, failure);
    if (!size) {
        fail(failure);
        return;
    }
    if (size->columns <= 0) return;  // a terminal that reports no size keeps the old one
    // The text mode stays as the run began: text memory keeps its row length, and
    // the new terminal shows as much of it as fits, redrawn whole.
    m_renderer.set_terminal_size(*size);
}

void TerminalEvents::fail(const SystemFailure& failure) {
    if (!m_failure) m_failure = failure;
    m_input_ended = true;
}

}  // namespace host
