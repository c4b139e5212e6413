// A foreground run's events, from the one event loop: terminal input decoded into
// key events, the tick while the machine wants ticks, and window resizes. The
// screen is rendered before the loop sleeps. Input that gives no key (text,
// replies, mouse reports, a paste's line ends) is dropped; Ctrl-L draws the
// screen again.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "host/loop/event_loop.hpp"
#include "host/loop/monotonic_clock.hpp"
#include "host/loop/terminal_input.hpp"
#include "host/loop/terminal_signals.hpp"
#include "host/loop/tick_timer.hpp"
#include "host/system_failure.hpp"
#include "host/terminal/escape_delay.hpp"
#include "host/terminal/key_decoder.hpp"
#include "host/writer/renderer.hpp"
#include "pc/machine.hpp"

namespace host {

class TerminalEvents : public pc::EventSource {
public:
    // `resize` may be null: the size then never changes.
    TerminalEvents(int input_fd, int output_fd, ResizePipe* resize, Renderer& renderer);

    // Whether bytes from 80h on are UTF-8 (the locale's codeset) or one character each.
    void set_utf8_input(bool utf8);
    // How long a lone ESC waits for the rest of a key.
    void set_escape_delay_ms(int delay_ms) { m_escape_delay_ns = delay_ms * ns_per_ms; }

    // Raises the next scan code or the ticks due (one scan code at most, with the
    // ticks due; while the keyboard interrupt is masked, only ticks). With nothing
    // to raise it renders and blocks until something comes. False once the input
    // has ended (end of file, hang-up) or a system call failed.
    bool wait_event(pc::Machine& pc) override;
    // Raises every scan code and tick already waiting, without blocking or drawing.
    void poll_events(pc::Machine& pc) override;

    // What the terminal sent that no key has been raised from yet.
    std::span<const std::uint8_t> unread_input() const { return m_input.bytes(); }

    // The system call that ended the loop, to report once the terminal is restored.
    const std::optional<SystemFailure>& failure() const { return m_failure; }

private:
    bool render(const pc::Machine& pc);
    bool raise_waiting(pc::Machine& pc, bool every_code);
    bool ended() const { return m_input.ended() || m_failure; }
    // One pass of the loop; true when input came or the window was resized.
    bool wait_for_input(pc::Machine& pc, int timeout_ms);
    void fail(const SystemFailure& failure);

    LoopWatch watch_input(const pc::Machine& pc) const;
    std::int64_t escape_deadline(const pc::Machine& pc) const;
    void read_input(pc::Machine& pc, short revents);
    LoopWatch watch_resize(const pc::Machine& pc) const;
    void resize(pc::Machine& pc, short revents);

    int m_output_fd;
    ResizePipe* m_resize;
    Renderer& m_renderer;
    std::optional<SystemFailure> m_failure;

    TerminalInput m_input;
    bool m_escape_pending = false;  // the input so far may be the start of a longer key
    bool m_came = false;            // input or a resize came in the last pass
    // Characters A0h..FFh are ALT keys, as terminals that send ALT as an eighth bit mean them.
    InputDecoder m_decoder{{.eight_bit_meta = true, .utf8 = true}};
    std::int64_t m_escape_delay_ns = window_escape_delay_ms * ns_per_ms;
    // The scan codes of the key being raised; a handler that waits for events while
    // one of them runs gets the rest first, in order.
    std::array<std::uint8_t, max_scan_codes> m_codes{};
    std::size_t m_codes_next = 0;
    std::size_t m_codes_end = 0;

    EventLoop m_loop{"terminal input"};
    MemberSource<TerminalEvents> m_input_source{*this, &TerminalEvents::watch_input, &TerminalEvents::read_input,
                                                &TerminalEvents::escape_deadline};
    MemberSource<TerminalEvents> m_resize_source{*this, &TerminalEvents::watch_resize, &TerminalEvents::resize};
    TickTimer m_ticks;
};

}  // namespace host
