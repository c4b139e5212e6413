// The resident copy's relay: the user's shell in a pty, every byte the terminal
// sends passed to it through the PC's keyboard (or straight, for what is no key),
// every byte it writes passed to the terminal through INT 10h and into the
// screen model. Nothing is lost, added or reordered either way: both directions
// wait in bounded queues, and a side that does not take its bytes holds the other.
// Its sources in the one event loop, in the order they are served: the tick,
// signals, the resize pipe, the terminal's output, the program's input, the
// terminal's input, the program's output and the socket. Its files by job: this class's
// loop, signals, resizes and socket (resident_relay.cpp), the terminal's input to
// the window or the program (relay_input.cpp), the program's output to the
// terminal and the end (relay_output.cpp), ALT-V's pick (resident_pick.cpp).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "host/byte_queue.hpp"
#include "host/loop/event_loop.hpp"
#include "host/loop/terminal_input.hpp"
#include "host/loop/terminal_signals.hpp"
#include "host/loop/tick_timer.hpp"
#include "host/popup/popup_screen.hpp"
#include "host/relay/pty_child.hpp"
#include "host/relay/unfinished_output.hpp"
#include "host/system_failure.hpp"
#include "host/terminal/escape_delay.hpp"
#include "host/terminal/key_decoder.hpp"
#include "pc/machine.hpp"
#include "vt/screen_model.hpp"

namespace host {

class TerminalSocketServer;

inline constexpr int synchronized_update_wait_ms = 300;  // the hot key waits at most this for an update's end

class ResidentRelay : public pc::EventSource {
public:
    ResidentRelay(int input_fd, int output_fd, ResizePipe& resize, SignalPipe& signals, PtyChild& child,
                  vt::ScreenModel& model, PopupScreen& popup);

    void set_escape_delays(EscapeDelays delays) { m_escape_delays = delays; }
    // Whether the terminal's input from 80h on is UTF-8 (the locale's codeset).
    void set_input_utf8(bool utf8) { m_input_utf8 = utf8; }
    // Terminal input read before the relay began (what came after the key that
    // ended the installed window): it reaches the program first.
    void start_with_input(std::span<const std::uint8_t> bytes) { m_input.start_with(bytes); }
    // The copy's socket, served while it is loaded; null when there is none.
    void set_socket(TerminalSocketServer* socket) { m_socket = socket; }

    // Relays until the shell has ended; its exit status (128 + n for a signal).
    int run(pc::Machine& pc);
    // The system call that ended the relay early, reported after the terminal is restored.
    const std::optional<SystemFailure>& failure() const { return m_failure; }

    // INT 10h reached the video BIOS: the output being handed on goes out now.
    void deliver_output();
    // The copy's memory was freed: from now on every byte goes straight through.
    void go_plain();
    // Bytes of the host's own for the terminal, after the output before them.
    void write_to_terminal(std::string_view bytes);
    // A keystroke the BIOS stores: it goes to the program.
    bool store_keystroke(const pc::Keystroke& k);
    bool plain() const { return m_plain; }
    // ALT-V in the window: the program's screen shown with a hint on each number,
    // and the number whose hint is typed; false when the keys typed pick none.
    bool pick_number(pc::Machine& pc, const pc::NumberPick& pick, pc::PickedNumber& text);

    // A wait inside an interrupt (the video hook's, while a pop-up is open): keys,
    // ticks, resizes and the queues are served, the pty is not read.
    bool wait_event(pc::Machine& pc) override;
    void poll_events(pc::Machine& pc) override;

private:
    static constexpr std::size_t pty_read_size = 64 * 1024;
    static constexpr int reads_a_pass = 16;  // the other sources' turn comes after these

    // One pass of the loop; false once the relay should stop waiting (the shell
    // ended, the terminal went, a failure). `top_level`: the pty may be read;
    // otherwise only what a wait inside an interrupt serves.
    bool serve(pc::Machine& pc, bool top_level, int max_wait_ms);
    bool stopping() const { return m_terminal_gone || m_failure || m_ending_signal; }
    void fail(const SystemFailure& failure);

    // The sources, each a watch and what is done with what came.
    LoopWatch watch_signals(const pc::Machine& pc) const;
    void on_signals(pc::Machine& pc, short revents);
    LoopWatch watch_resize(const pc::Machine& pc) const;
    void resize(pc::Machine& pc, short revents);
    LoopWatch watch_terminal_output(const pc::Machine& pc) const;
    void on_terminal_output(pc::Machine& pc, short revents);
    LoopWatch watch_program_input(const pc::Machine& pc) const;
    void on_program_input(pc::Machine& pc, short revents);
    LoopWatch watch_terminal_input(const pc::Machine& pc) const;
    std::int64_t terminal_input_deadline(const pc::Machine& pc) const;
    void on_terminal_input(pc::Machine& pc, short revents);
    LoopWatch watch_program_output(const pc::Machine& pc) const;
    void on_program_output(pc::Machine& pc, short revents);
    LoopWatch watch_socket(const pc::Machine& pc) const;
    void on_socket(pc::Machine& pc, short revents);

    // The terminal's input (relay_input.cpp).
    // A paste whose end does not come may end: nothing waits, and the terminal is read.
    bool paste_may_end(const pc::Machine& pc) const;
    void end_unfinished_output();
    int hot_key_wait_ms() const;
    void process_input(pc::Machine& pc);
    void pass_key(pc::Machine& pc, const DecodedKey& key);
    bool popup_may_open() const;
    std::int64_t escape_timeout_ns() const;
    void render_popup(pc::Machine& pc);
    void write_program();
    // The next piece of the input while a number is picked; false while it needs
    // more, with how long to wait for it.
    bool next_pick_piece(DecodedKey& piece, int& wait_ms);

    // The program's output (relay_output.cpp).
    // Whether bytes came; false when none waited or the program has gone.
    bool read_program(pc::Machine& pc);
    void read_program_plainly();  // at the end: no INT 10h, no mirror
    void hand_on(pc::Machine& pc, std::span<const std::uint8_t> bytes);
    void write_terminal();
    void end_the_shell();
    void write_last_output();
    int finish(pc::Machine& pc);

    int m_output_fd;
    ResizePipe& m_resize;
    SignalPipe& m_signals;
    PtyChild& m_child;
    vt::ScreenModel& m_model;
    PopupScreen& m_popup;
    int m_pending_columns = 0;           // a resize while the window is open waits for its close
    std::int64_t m_alt_key_since_ns = 0; // an ALT key waiting for an update's or a long string's end
    TerminalSocketServer* m_socket = nullptr;
    std::optional<SystemFailure> m_failure;

    bool m_plain = false;
    bool m_free_requested = false;
    bool m_terminal_gone = false;
    bool m_program_gone = false;  // the pty's other side is closed
    int m_ending_signal = 0;      // SIGHUP, SIGTERM or SIGINT sent to the relay
    bool m_top_level = false;     // the pass in progress may read the pty

    TerminalInput m_input;
    bool m_escape_pending = false;
    InputDecoder m_decoder;
    EscapeDelays m_escape_delays;
    bool m_input_utf8 = true;
    // The key being raised: its bytes go to the program once, if a keystroke of its origin arrives.
    std::uint16_t m_origin = 0;
    DecodedKey m_key;
    bool m_key_written = true;

    ByteQueue<64 * 1024> m_to_program;
    ByteQueue<64 * 1024> m_held_input;    // what is no key, while the window is open
    ByteQueue<512 * 1024> m_to_terminal;  // a chunk of output and a whole drawing of the window
    std::array<std::uint8_t, pty_read_size> m_output;  // left untouched until read into
    std::size_t m_output_size = 0;     // read from the pty, not yet handed on
    UnfinishedOutput m_unfinished;
    std::span<const std::uint8_t> m_handing_on;
    bool m_in_video_call = false;

    EventLoop m_loop{"the terminal and the shell"};
    using Source = MemberSource<ResidentRelay>;
    Source m_signal_source{*this, &ResidentRelay::watch_signals, &ResidentRelay::on_signals};
    Source m_resize_source{*this, &ResidentRelay::watch_resize, &ResidentRelay::resize};
    Source m_terminal_output_source{*this, &ResidentRelay::watch_terminal_output,
                                    &ResidentRelay::on_terminal_output};
    Source m_program_input_source{*this, &ResidentRelay::watch_program_input, &ResidentRelay::on_program_input};
    Source m_terminal_input_source{*this, &ResidentRelay::watch_terminal_input, &ResidentRelay::on_terminal_input,
                                   &ResidentRelay::terminal_input_deadline};
    Source m_program_output_source{*this, &ResidentRelay::watch_program_output,
                                   &ResidentRelay::on_program_output};
    Source m_socket_source{*this, &ResidentRelay::watch_socket, &ResidentRelay::on_socket};
    TickTimer m_ticks;
};

}  // namespace host
