// The relay's passes of the one loop, and its sources but for the terminal's
// input and the program's output: signals, resizes and the socket. The pty is
// read only in a pass outside the machine's waits, when the terminal has taken
// all earlier output, and the terminal only while the program has room for it.
#include "host/relay/resident_relay.hpp"

#include <csignal>
#include <poll.h>

#include "host/loop/monotonic_clock.hpp"
#include "host/socket/terminal_socket.hpp"
#include "host/terminal/terminal_mode.hpp"
#include "host/terminal_size.hpp"
#include "pc/dos_calls.hpp"

namespace host {

namespace {

bool has(std::uint64_t signals, int number) { return signals & (std::uint64_t{1} << number); }

}  // namespace

ResidentRelay::ResidentRelay(int input_fd, int output_fd, ResizePipe& resize, SignalPipe& signals,
                             PtyChild& child, vt::ScreenModel& model, PopupScreen& popup)
    : m_output_fd(output_fd), m_resize(resize), m_signals(signals), m_child(child), m_model(model),
      m_popup(popup), m_input(input_fd) {
    for (LoopSource* source :
         std::initializer_list<LoopSource*>{&m_ticks, &m_signal_source, &m_resize_source,
                                            &m_terminal_output_source, &m_program_input_source,
                                            &m_terminal_input_source, &m_program_output_source, &m_socket_source}) {
        m_loop.add(*source);
    }
}

void ResidentRelay::fail(const SystemFailure& failure) {
    if (!m_failure) m_failure = failure;
}

int ResidentRelay::run(pc::Machine& pc) {
    pc.set_column_count(static_cast<std::uint8_t>(text_columns_for(m_model.size().columns)));
    if (!m_input.empty()) process_input(pc);
    while (!m_child.ended() && !m_ending_signal && !m_failure) {
        if (!serve(pc, true, -1)) break;
    }
    return finish(pc);
}

// A wait of the machine inside an interrupt: it ends for a tick, for input, or
// while a key's rest may still come (the escape time-out); the run_until that
// called it looks again.
bool ResidentRelay::wait_event(pc::Machine& pc) {
    TickTimer::Waiting waiting(m_ticks);
    render_popup(pc);  // what a key step drew before it waited (PRINTING...)
    for (;;) {
        if (stopping()) return false;
        if (m_ticks.raise_due(pc)) return true;
        const std::size_t before = m_input.bytes().size();
        serve(pc, false, -1);
        if (pc.keyboard_masked()) continue;  // only ticks count now
        if (m_input.bytes().size() != before || m_escape_pending) return true;
    }
}

void ResidentRelay::poll_events(pc::Machine& pc) {
    TickTimer::Waiting waiting(m_ticks);
    serve(pc, false, 0);
    m_ticks.raise_due(pc);
}

// A pass inside an interrupt may run within a top-level one (INT 10h from the
// program's output): the outer pass goes on as it began.
bool ResidentRelay::serve(pc::Machine& pc, bool top_level, int max_wait_ms) {
    const bool outer_top_level = m_top_level;
    m_top_level = top_level;
    if (m_loop.pass(pc, max_wait_ms) < 0) fail(*m_loop.failure());
    m_top_level = outer_top_level;
    if (m_input.failure()) fail(*m_input.failure());
    if (m_input.ended()) m_terminal_gone = true;
    return !m_failure && !m_terminal_gone;
}

LoopWatch ResidentRelay::watch_signals(const pc::Machine&) const { return {m_signals.read_fd(), POLLIN}; }

void ResidentRelay::on_signals(pc::Machine& pc, short revents) {
    if (!revents) return;
    std::uint64_t signals = m_signals.drain();
    if (has(signals, SIGCHLD)) m_child.reap();
    for (int s : {SIGHUP, SIGTERM, SIGINT}) {
        if (has(signals, s) && !m_ending_signal) m_ending_signal = s;
    }
    if (has(signals, SIGHUP)) m_terminal_gone = true;
    // Told to end: an open window goes first, as ESC would close it, before the
    // output it held (a wait inside INT 10h ends now) reaches the terminal.
    if (m_ending_signal) write_to_terminal(m_popup.close(pc, m_model));
    if (has(signals, SIGCONT) && !m_terminal_gone) {
        // Back from a stop: the shell that had the terminal meanwhile set its own
        // mode and may have written over the screen. A terminal that refuses the
        // mode is no reason to end the shell.
        [[maybe_unused]] auto refused = resume_relay_mode();
        if (!m_plain) write_to_terminal(m_popup.redraw_after_stop(pc, m_model));
    }
}

LoopWatch ResidentRelay::watch_resize(const pc::Machine&) const { return {m_resize.read_fd(), POLLIN}; }

void ResidentRelay::resize(pc::Machine& pc, short revents) {
    if (!revents) return;
    m_resize.drain();
    SystemFailure failure;
    auto size = read_terminal_size(m_output_fd, failure);
    if (!size || size->columns <= 0) return;
    m_child.resize(*size);
    m_model.resize({size->columns, size->rows});
    int columns = text_columns_for(size->columns);
    if (m_popup.active()) {
        // Text memory keeps its row length while the window is open.
        m_pending_columns = columns;
        m_popup.invalidate();
        render_popup(pc);
    } else {
        pc.set_column_count(static_cast<std::uint8_t>(columns));
        // The terminal may have laid its lines out anew, or pulled some back from
        // its history: they are left as it shows them, and the program redraws
        // what it wants to. A window gives back the cells under it as the model
        // has them.
    }
}

// Served in every pass, inside an interrupt too: another copy asks while this
// one's window is open and holds the program's output (it was started before).
LoopWatch ResidentRelay::watch_socket(const pc::Machine&) const {
    return {m_socket && !m_plain ? m_socket->fd() : -1, POLLIN};
}

// Another copy's calls: INT 2Fh runs here as the program's own would; a free of
// this copy's memory (its unload) makes the relay plain.
void ResidentRelay::on_socket(pc::Machine& pc, short revents) {
    if (!revents || !m_socket) return;
    struct Request {
        ResidentRelay* relay;
        pc::Machine* pc;
    } request{this, &pc};
    m_socket->serve(
        [](std::uint8_t interrupt, pc::Registers& regs, void* self) {
            auto* r = static_cast<Request*>(self);
            if (interrupt == pc::multiplex_interrupt) {
                r->pc->interrupt(pc::multiplex_interrupt, regs);
            } else if (interrupt == pc::dos_interrupt && regs.ah() == pc::dos_free_block &&
                       regs.es == pc::psp_segment) {
                r->relay->m_free_requested = true;
            }
        },
        &request);
    if (m_free_requested) go_plain();
}

void ResidentRelay::go_plain() {
    m_plain = true;
    if (m_socket) m_socket->close();
    m_socket = nullptr;
}

}  // namespace host
