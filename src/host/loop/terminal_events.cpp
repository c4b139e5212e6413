// Keys decoded from the terminal input the loop reads, one scan code an event.
#include "host/loop/terminal_events.hpp"

#include <algorithm>
#include <poll.h>

#include "host/fd.hpp"
#include "host/terminal/redraw_request.hpp"
#include "host/terminal_size.hpp"

namespace host {

TerminalEvents::TerminalEvents(int input_fd, int output_fd, ResizePipe* resize, Renderer& renderer)
    : m_output_fd(output_fd), m_resize(resize), m_renderer(renderer), m_input(input_fd) {
    m_loop.add(m_ticks);
    m_loop.add(m_resize_source);
    m_loop.add(m_input_source);
}

void TerminalEvents::set_utf8_input(bool utf8) { m_decoder.set_options({.eight_bit_meta = true, .utf8 = utf8}); }

// A frame is drawn only when nothing more can be raised, just before the loop
// sleeps: a burst of keys in one read is one frame, and a program that ends
// between waits leaves without drawing what it put back.
bool TerminalEvents::wait_event(pc::Machine& pc) {
    TickTimer::Waiting waiting(m_ticks);
    for (;;) {
        if (raise_waiting(pc, false)) return true;
        if (ended()) return false;
        if (wait_for_input(pc, 0)) continue;  // more has come: it goes first
        if (!render(pc)) return false;
        wait_for_input(pc, -1);
    }
}

void TerminalEvents::poll_events(pc::Machine& pc) {
    TickTimer::Waiting waiting(m_ticks);
    if (!ended()) wait_for_input(pc, 0);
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
        if (m_input.empty()) break;
        // A key waiting in the BIOS buffer ends the wait that polls for it (kbhit);
        // what came after it stays as the terminal sent it, for a relay that starts
        // after the wait.
        if (every_code && !pc.keyboard_buffer().empty()) break;
        std::span<const std::uint8_t> input = m_input.bytes();
        m_escape_pending = false;
        DecodedKey k = m_decoder.next(input, ended());
        if (k.result == DecodeResult::NeedMore) {
            // A lone ESC, or the start of a sequence, is taken as it is only once the
            // delay has passed and no further byte is waiting. What waits is short:
            // the buffer has room for it.
            m_escape_pending = !m_input.quiet_for(m_escape_delay_ns);
            if (m_escape_pending) break;
            if (m_input.read_if_waiting()) continue;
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
        m_input.take(k.byte_count);
    }
    if (!ended() && m_ticks.raise_due(pc)) raised = true;
    return raised;
}

bool TerminalEvents::wait_for_input(pc::Machine& pc, int timeout_ms) {
    m_came = false;
    if (m_loop.pass(pc, timeout_ms) < 0) fail(*m_loop.failure());
    if (m_input.failure()) fail(*m_input.failure());
    return m_came;
}

// A full buffer is not read until keys are taken from it.
LoopWatch TerminalEvents::watch_input(const pc::Machine&) const {
    if (m_input.full() || ended()) return {};
    return {m_input.fd(), POLLIN};
}

// A masked keyboard decodes nothing, so the escape time-out does not wake it.
std::int64_t TerminalEvents::escape_deadline(const pc::Machine& pc) const {
    if (!m_escape_pending || pc.keyboard_masked()) return no_deadline;
    return m_input.last_input_ns() + m_escape_delay_ns;
}

void TerminalEvents::read_input(pc::Machine&, short revents) {
    if (!(revents & (POLLIN | POLLHUP | POLLERR))) return;
    m_input.read();
    m_came = true;
}

LoopWatch TerminalEvents::watch_resize(const pc::Machine&) const {
    return {m_resize ? m_resize->read_fd() : -1, POLLIN};
}

void TerminalEvents::resize(pc::Machine&, short revents) {
    if (!(revents & POLLIN)) return;
    m_came = true;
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
}

}  // namespace host
