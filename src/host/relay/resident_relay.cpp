// poll(2) over the terminal, the pty, the signal pipes and the socket. The pty
// is read only when the terminal has taken all earlier output and no INT 10h
// call is running, and the terminal only while the program has room for it.
#include "host/relay/resident_relay.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/loop/monotonic_clock.hpp"
#include "host/terminal/redraw_request.hpp"
#include "host/loop/terminal_events.hpp"
#include "host/terminal/terminal_mode.hpp"
#include "host/terminal_size.hpp"
#include "host/socket/terminal_socket.hpp"
#include "pc/us_keyboard.hpp"

namespace host {

namespace {

constexpr std::int64_t tick_period_ns = tick_period_ms * ns_per_ms;
constexpr int hang_up_grace_ms = 3000;  // a shell that outlives its hang-up this long is killed
constexpr int final_output_ms = 1000;   // the last output waits this long for a slow terminal
constexpr std::uint16_t dos_free_block = 0x49;

std::span<const std::uint8_t> bytes_of(std::span<const std::uint8_t> all, std::size_t count) {
    return {all.data(), count};
}

bool has(std::uint64_t signals, int number) { return signals & (std::uint64_t{1} << number); }

}  // namespace

ResidentRelay::ResidentRelay(int input_fd, int output_fd, ResizePipe& resize, SignalPipe& signals,
                             PtyChild& child, vt::ScreenModel& model, PopupScreen& popup)
    : m_input_fd(input_fd), m_output_fd(output_fd), m_resize(resize), m_signals(signals), m_child(child),
      m_model(model), m_popup(popup) {}

void ResidentRelay::fail(const SystemFailure& failure) {
    if (!m_failure) m_failure = failure;
}

int ResidentRelay::run(pc::Machine& pc) {
    pc.set_column_count(static_cast<std::uint8_t>(text_columns_for(m_model.size().columns)));
    if (m_input_size > 0) process_input(pc);
    while (m_child_status < 0 && !m_ending_signal && !m_failure) {
        if (!serve(pc, true, -1)) break;
    }
    return finish(pc);
}

void ResidentRelay::start_with_input(std::span<const std::uint8_t> bytes) {
    m_input_size = std::min(bytes.size(), m_input.size());
    std::copy_n(bytes.begin(), m_input_size, m_input.begin());
    m_last_input_ns = now_ns();
}

bool ResidentRelay::wait_event(pc::Machine& pc) {
    if (m_next_tick_ns == 0) m_next_tick_ns = now_ns() + tick_period_ns;
    render_popup(pc);  // what a key step drew before it waited (PRINTING...)
    for (;;) {
        if (m_terminal_gone || m_failure || m_ending_signal) return false;
        if (now_ns() >= m_next_tick_ns) {
            m_next_tick_ns = now_ns() + tick_period_ns;
            pc.timer_tick();
            return true;
        }
        std::size_t before = m_input_size;
        serve(pc, false, ms_until(m_next_tick_ns));
        if (pc.keyboard_masked()) continue;  // only ticks count now
        if (m_input_size != before || m_escape_pending) return true;
    }
}

void ResidentRelay::poll_events(pc::Machine& pc) { serve(pc, false, 0); }

bool ResidentRelay::input_waiting() const {
    pollfd p{m_input_fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

bool ResidentRelay::serve(pc::Machine& pc, bool top_level, int max_wait_ms) {
    bool read_program_now = top_level && !m_in_video_call && m_to_terminal.empty() && !m_program_gone &&
                            m_output_size < m_output.size();
    bool program_has_room = m_to_program.room() >= input_capacity;
    enum { terminal_in, terminal_out, program, resized, signalled, socket, count };
    pollfd fds[count] = {
        {m_terminal_gone || !program_has_room || m_input_size == m_input.size() ? -1 : m_input_fd, POLLIN, 0},
        {m_terminal_gone || m_to_terminal.empty() ? -1 : m_output_fd, POLLOUT, 0},
        {m_program_gone ? -1 : m_child.master(),
         static_cast<short>((read_program_now ? POLLIN : 0) | (m_to_program.empty() ? 0 : POLLOUT)), 0},
        {m_resize.read_fd(), POLLIN, 0},
        {m_signals.read_fd(), POLLIN, 0},
        {top_level && m_socket && !m_plain ? m_socket->fd() : -1, POLLIN, 0},
    };
    if (fds[program].events == 0) fds[program].fd = -1;

    int timeout_ms = max_wait_ms;
    auto sooner = [&timeout_ms](int ms) { timeout_ms = timeout_ms < 0 ? ms : std::min(timeout_ms, ms); };
    if (!pc.keyboard_masked()) {
        if (m_escape_pending) sooner(ms_until(m_last_input_ns + escape_timeout_ns()));
        if (m_alt_key_since_ns) sooner(ms_until(m_alt_key_since_ns + hot_key_wait_ms() * ns_per_ms));
    }
    // A paste whose end does not come ends once the terminal has sent nothing for
    // a while, counted only while it was read (not while the program held it back).
    const std::int64_t paste_end_ns = m_last_input_ns + paste_quiet_ms * ns_per_ms;
    const bool paste_may_end = m_decoder.in_paste() && m_input_size == 0 && fds[terminal_in].fd >= 0;
    if (paste_may_end) sooner(ms_until(paste_end_ns));

    int ready = ::poll(fds, count, timeout_ms);
    if (ready < 0) {
        if (errno != EINTR) fail({"wait for", "the terminal and the shell", errno});
        return !m_failure;
    }
    if (fds[signalled].revents) {
        std::uint64_t signals = m_signals.drain();
        if (has(signals, SIGCHLD)) reap_child();
        for (int s : {SIGHUP, SIGTERM, SIGINT}) {
            if (has(signals, s) && !m_ending_signal) m_ending_signal = s;
        }
        if (has(signals, SIGHUP)) m_terminal_gone = true;
        // Told to end: an open window goes first, as ESC would close it, before
        // the output it held (a wait inside INT 10h ends now) reaches the terminal.
        if (m_ending_signal) write_to_terminal(m_popup.close(pc, m_model));
        if (has(signals, SIGCONT) && !m_terminal_gone) {
            // Back from a stop: the shell that had the terminal meanwhile set its
            // own mode and may have written over the screen. A terminal that
            // refuses the mode is no reason to end the shell.
            [[maybe_unused]] auto refused = resume_relay_mode();
            if (!m_plain) write_to_terminal(m_popup.redraw_after_stop(pc, m_model));
        }
    }
    if (fds[resized].revents) resize(pc);
    if (fds[terminal_out].revents) write_terminal();
    if (fds[program].revents & POLLOUT) write_program();
    if (paste_may_end && !fds[terminal_in].revents && now_ns() >= paste_end_ns) m_decoder.end_paste();
    if (fds[terminal_in].revents) read_terminal();
    process_input(pc);
    if (fds[program].revents & (POLLIN | POLLHUP | POLLERR)) {
        read_program(pc);
        if (m_alt_key_since_ns) process_input(pc);  // the output a hot key waited for may have ended
    }
    if (fds[socket].revents) serve_socket(pc);
    return !m_failure && !m_terminal_gone;
}

void ResidentRelay::read_terminal() {
    ssize_t n = ::read(m_input_fd, m_input.data() + m_input_size, m_input.size() - m_input_size);
    if (n > 0) {
        m_input_size += static_cast<std::size_t>(n);
        m_last_input_ns = now_ns();
    } else if (n == 0 || errno == EIO) {
        m_terminal_gone = true;
    } else if (errno != EINTR && errno != EAGAIN) {
        fail({"read", "terminal input", errno});
    }
}

// Decodes what the terminal sent, piece by piece, while the program has room:
// keys go through the PC's keyboard, everything else straight to the program.
void ResidentRelay::process_input(pc::Machine& pc) {
    m_escape_pending = false;
    // While the BIOS masks the keyboard (a printer's wait inside a key step) the
    // bytes wait, in order, until it is unmasked.
    while (m_input_size > 0 && m_to_program.room() >= input_capacity && (m_plain || !pc.keyboard_masked())) {
        std::span<const std::uint8_t> input{m_input.data(), m_input_size};
        if (m_plain) {
            m_to_program.push(input);
            m_input_size = 0;
            break;
        }
        // A lone ESC, or the start of a sequence, is taken as it is only once the
        // time-out has passed and no further byte is waiting.
        bool idle = now_ns() - m_last_input_ns >= escape_timeout_ns();
        if (idle && input_waiting()) {
            read_terminal();
            continue;
        }
        // In the window, characters A0h..FFh are ALT keys of terminals that send
        // ALT as an eighth bit; to the program they are text.
        m_decoder.set_options({.eight_bit_meta = m_popup.active(), .utf8 = m_input_utf8});
        DecodedKey piece = m_decoder.next(input, idle);
        if (piece.result == DecodeResult::NeedMore) {
            m_escape_pending = true;
            break;
        }
        bool alt_key = piece.result == DecodeResult::Key && !piece.pasted &&
                       std::find(piece.codes().begin(), piece.codes().end(), pc::alt_make) != piece.codes().end();
        if (alt_key && !m_popup.active()) {
            // The hot key may open the window: at once over any output, but not in
            // the middle of an update the program has begun, nor of a string too
            // long to write again, until a while has passed; nor on a terminal it
            // does not fit.
            if (const int wait_ms = hot_key_wait_ms()) {
                if (m_alt_key_since_ns == 0) m_alt_key_since_ns = now_ns();
                if (now_ns() - m_alt_key_since_ns < wait_ms * ns_per_ms) break;
            }
            m_alt_key_since_ns = 0;
            if (popup_may_open()) {
                end_unfinished_output();
                m_popup.project(pc, m_model);
            }
        }
        bool paste_piece = piece.pasted || piece.kind == InputKind::PasteStart || piece.kind == InputKind::PasteEnd;
        bool into_window = m_popup.active();
        if (!into_window || (!paste_piece && piece.result != DecodeResult::Key)) {
            // What is not the window's: to the program, or held while the window is
            // open (replies, focus reports). A paste is the program's text, never a
            // hot key; so is an ALT key where the window cannot open.
            bool key_for_the_pc = piece.result == DecodeResult::Key && !paste_piece && !alt_key;
            if (into_window && asks_redraw(piece, input)) {  // Ctrl-L: the window drawn again whole
                take_input(piece.byte_count);
                m_popup.invalidate();
                render_popup(pc);
                continue;
            }
            if (into_window && (piece.kind == InputKind::Mouse || piece.kind == InputKind::Other ||
                                piece.kind == InputKind::Text)) {
                // A click on the open window is no click on the program under it, and
                // a key the window does not know (a function key, a key's release
                // in the kitty protocol, Ctrl-C or a character no PC key gives) was
                // typed to the window, not to the program.
                take_input(piece.byte_count);
                continue;
            }
            if (!key_for_the_pc) {
                ByteQueue<64 * 1024>& queue = into_window ? m_held_input : m_to_program;
                if (queue.room() < piece.byte_count) break;
                queue.push(bytes_of(input, piece.byte_count));
                take_input(piece.byte_count);
                continue;
            }
        }
        // A key for the PC (in the window a pasted one is typed; its line ends and
        // what no key gives are left out). Its bytes are taken before its
        // interrupts, which may wait and so serve the input again.
        take_input(piece.byte_count);
        if (piece.result == DecodeResult::Key) {
            pass_key(pc, piece);
            render_popup(pc);
        }
    }
    write_program();
}

void ResidentRelay::take_input(std::size_t count) {
    std::memmove(m_input.data(), m_input.data() + count, m_input_size - count);
    m_input_size -= count;
}

// How long the hot key waits before the window opens; 0: not at all.
int ResidentRelay::hot_key_wait_ms() const {
    if (m_model.modes().synchronized_update) return synchronized_update_wait_ms;
    if (UnfinishedOutput::in_long_string(m_model)) return UnfinishedOutput::long_string_wait_ms;
    return 0;
}

// A sequence or string the terminal has part of is ended at the terminal and the
// model alike: the window is drawn on a terminal at its ground state, and what
// was pending is written again when the window closes.
void ResidentRelay::end_unfinished_output() {
    const std::string_view end = m_unfinished.end(m_model);
    if (end.empty()) return;
    m_model.feed(end);
    write_to_terminal(end);
}

std::int64_t ResidentRelay::escape_timeout_ns() const {
    return (m_popup.active() ? m_escape_delays.window_ms : m_escape_delays.relay_ms) * ns_per_ms;
}

bool ResidentRelay::popup_may_open() const {
    return fits_calculator({m_model.size().columns, m_model.size().rows});
}

// What the window changed goes to the terminal; once it has closed, the input
// that waited for it goes to the program, and a resize takes effect.
void ResidentRelay::render_popup(pc::Machine& pc) {
    write_to_terminal(m_popup.render(pc, m_model));
    if (m_popup.active()) return;
    const std::span<const std::uint8_t> replay = m_unfinished.take_replay();
    write_to_terminal({reinterpret_cast<const char*>(replay.data()), replay.size()});
    m_model.feed(replay);
    while (!m_held_input.empty() && m_to_program.room() >= m_held_input.front().size()) {
        std::span<const std::uint8_t> held = m_held_input.front();
        m_to_program.push(held);
        m_held_input.pop(held.size());
    }
    if (m_pending_columns) pc.set_column_count(static_cast<std::uint8_t>(m_pending_columns));
    m_pending_columns = 0;
}

void ResidentRelay::pass_key(pc::Machine& pc, const DecodedKey& key) {
    m_origin = static_cast<std::uint16_t>(m_origin == 0xFFFF ? 1 : m_origin + 1);
    m_key = key;
    m_key_written = false;
    for (std::uint8_t code : key.codes()) pc.key_event(code, m_origin);
}

// The BIOS keyboard buffer of a resident copy is the program's input: a key the
// handlers passed on reaches it as the bytes the terminal sent for it, once; a
// key a program stored (a paste) as its character. Never full: the queue keeps
// room for a whole input buffer, and a paste is one answer long.
bool ResidentRelay::store_keystroke(const pc::Keystroke& k) {
    if (k.origin != 0) {
        if (k.origin == m_origin && !m_key_written) {
            m_to_program.push(m_key.key_bytes());
            m_key_written = true;
        }
    } else if (k.character != 0 && m_to_program.room() > 0) {
        m_to_program.push({&k.character, 1});
    }
    return true;
}

void ResidentRelay::write_program() {
    while (!m_to_program.empty()) {
        std::span<const std::uint8_t> bytes = m_to_program.front();
        ssize_t n = ::write(m_child.master(), bytes.data(), bytes.size());
        if (n > 0) {
            m_to_program.pop(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        // The program's side is gone: what it has not read is lost with it.
        m_to_program.clear();
        return;
    }
}

void ResidentRelay::read_program(pc::Machine& pc) {
    std::size_t start = m_output_size;
    ssize_t n = ::read(m_child.master(), m_output.data() + start, m_output.size() - start);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
        // EIO: every process has closed the pty's other side.
        m_program_gone = true;
        if (m_output_size > 0) hand_on(pc, bytes_of(m_output, m_output_size));
        return;
    }
    m_output_size += static_cast<std::size_t>(n);
    if (m_unfinished.dropping()) {
        const std::size_t dropped = m_unfinished.drop(bytes_of(m_output, m_output_size));
        std::memmove(m_output.data(), m_output.data() + dropped, m_output_size - dropped);
        m_output_size -= dropped;
        if (m_unfinished.dropping()) return;  // what is left waits for more
    }
    // The start of a UTF-8 character waits for its end: the terminal never holds half of one.
    const std::size_t waiting = m_plain || m_model.encoding() != vt::Encoding::Utf8
                                    ? 0
                                    : unfinished_utf8_tail(bytes_of(m_output, m_output_size));
    if (m_output_size > waiting) hand_on(pc, bytes_of(m_output, m_output_size - waiting));
}

void ResidentRelay::read_program_plainly() {
    ssize_t n = ::read(m_child.master(), m_output.data(), m_output.size());
    if (n <= 0) {
        m_program_gone = true;
        return;
    }
    m_to_terminal.push(bytes_of(m_output, static_cast<std::size_t>(n)));
    write_terminal();
}

// The program's output goes to the terminal through INT 10h, so that the video
// hook counts it and holds it while a pop-up is open.
void ResidentRelay::hand_on(pc::Machine& pc, std::span<const std::uint8_t> bytes) {
    m_handing_on = bytes;
    if (m_plain) {
        deliver_output();
    } else {
        m_in_video_call = true;
        pc::Registers regs;
        regs.set_ah(0x0E);  // teletype output: the bytes stand for a string of it
        pc.interrupt(0x10, regs);
        m_in_video_call = false;
    }
    if (!m_handing_on.empty()) deliver_output();  // no video BIOS reached: the bytes still go
    if (!m_plain) m_model.feed(bytes);
    std::size_t count = bytes.size();
    std::memmove(m_output.data(), m_output.data() + count, m_output_size - count);
    m_output_size -= count;
    write_terminal();
}

void ResidentRelay::deliver_output() {
    std::span<const std::uint8_t> bytes = m_handing_on;
    m_handing_on = {};
    if (bytes.empty() || m_terminal_gone) return;
    // Straight to the terminal while nothing waits before it; only what it does not
    // take now is queued.
    while (m_to_terminal.empty() && !bytes.empty()) {
        ssize_t n = ::write(m_output_fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;  // would block, or a failure that write_terminal() reports
        }
    }
    m_to_terminal.push(bytes);
}

void ResidentRelay::write_to_terminal(std::string_view bytes) {
    if (m_terminal_gone || bytes.size() > m_to_terminal.room()) return;
    m_to_terminal.push(bytes);
    write_terminal();
}

void ResidentRelay::write_terminal() {
    while (!m_to_terminal.empty() && !m_terminal_gone) {
        std::span<const std::uint8_t> bytes = m_to_terminal.front();
        ssize_t n = ::write(m_output_fd, bytes.data(), bytes.size());
        if (n > 0) {
            m_to_terminal.pop(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n < 0 && errno == EIO) {
            m_terminal_gone = true;
            return;
        }
        fail({"write", "standard output", n < 0 ? errno : EIO});
        return;
    }
}

void ResidentRelay::resize(pc::Machine& pc) {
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

void ResidentRelay::reap_child() {
    int status;
    pid_t pid;
    do {
        pid = ::waitpid(m_child.pid(), &status, WNOHANG);
    } while (pid < 0 && errno == EINTR);
    if (pid == m_child.pid()) m_child_status = status;
}

void ResidentRelay::serve_socket(pc::Machine& pc) {
    struct Request {
        ResidentRelay* relay;
        pc::Machine* pc;
    } request{this, &pc};
    m_socket->serve(
        [](std::uint8_t interrupt, pc::Registers& regs, void* self) {
            auto* r = static_cast<Request*>(self);
            if (interrupt == 0x2F) {
                r->pc->interrupt(0x2F, regs);
            } else if (interrupt == 0x21 && regs.ah() == dos_free_block && regs.es == pc::psp_segment) {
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

// The shell has ended, or the relay was told to end: the last output goes out,
// and a shell still running is hung up, then killed.
int ResidentRelay::finish(pc::Machine& pc) {
    write_to_terminal(m_popup.close(pc, m_model));  // a window still open: the screen given back first
    if (m_output_size > 0 && !m_terminal_gone) m_to_terminal.push(bytes_of(m_output, m_output_size));
    m_output_size = 0;
    if (m_child_status < 0) {
        m_child.hang_up();
        m_program_gone = true;
        ::kill(m_child.pid(), SIGHUP);
        std::int64_t deadline = now_ns() + hang_up_grace_ms * ns_per_ms;
        while (m_child_status < 0 && now_ns() < deadline) {
            pollfd p{m_signals.read_fd(), POLLIN, 0};
            if (::poll(&p, 1, ms_until(deadline)) > 0 && has(m_signals.drain(), SIGCHLD)) reap_child();
            if (m_child_status < 0) reap_child();
        }
        if (m_child_status < 0) {
            ::kill(m_child.pid(), SIGKILL);
            while (::waitpid(m_child.pid(), &m_child_status, 0) < 0 && errno == EINTR) {}
        }
    }
    // Whatever the shell (or a job it left) wrote last is still in the pty.
    std::int64_t deadline = now_ns() + final_output_ms * ns_per_ms;
    while (!m_terminal_gone && now_ns() < deadline) {
        if (m_to_terminal.empty() && !m_program_gone) {
            pollfd p{m_child.master(), POLLIN, 0};
            if (::poll(&p, 1, 0) <= 0) m_program_gone = true;
            else read_program_plainly();
            continue;
        }
        if (m_to_terminal.empty()) break;
        pollfd p{m_output_fd, POLLOUT, 0};
        if (::poll(&p, 1, ms_until(deadline)) <= 0) break;
        write_terminal();
    }
    if (m_ending_signal) return 128 + m_ending_signal;
    if (WIFEXITED(m_child_status)) return WEXITSTATUS(m_child_status);
    if (WIFSIGNALED(m_child_status)) return 128 + WTERMSIG(m_child_status);
    return 1;
}

}  // namespace host
