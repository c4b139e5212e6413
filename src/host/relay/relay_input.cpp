// The terminal's input in a resident copy, decoded piece by piece while the
// program has room: keys go through the PC's keyboard (the hot key may open the
// window over the program), everything else straight to the program, or waits
// while the window is open.
#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <unistd.h>

#include "host/loop/monotonic_clock.hpp"
#include "host/relay/resident_relay.hpp"
#include "host/terminal/redraw_request.hpp"
#include "host/terminal_size.hpp"
#include "pc/us_keyboard.hpp"

namespace host {

LoopWatch ResidentRelay::watch_terminal_input(const pc::Machine&) const {
    const bool program_has_room = m_to_program.room() >= TerminalInput::capacity;
    if (m_terminal_gone || !program_has_room || m_input.full()) return {};
    return {m_input.fd(), POLLIN};
}

// The escape time-out, the hot key's wait, and a paste whose end does not come:
// it ends once the terminal has sent nothing for a while, counted only while it
// was read (not while the program held it back).
std::int64_t ResidentRelay::terminal_input_deadline(const pc::Machine& pc) const {
    std::int64_t deadline = no_deadline;
    if (!pc.keyboard_masked()) {
        if (m_escape_pending) deadline = std::min(deadline, m_input.last_input_ns() + escape_timeout_ns());
        if (m_alt_key_since_ns) deadline = std::min(deadline, m_alt_key_since_ns + hot_key_wait_ms() * ns_per_ms);
    }
    if (paste_may_end(pc)) deadline = std::min(deadline, m_input.last_input_ns() + paste_quiet_ms * ns_per_ms);
    return deadline;
}

// The terminal's end is taken up by serve() after the pass.
void ResidentRelay::on_terminal_input(pc::Machine& pc, short revents) {
    if (revents) {
        m_input.read();
    } else if (paste_may_end(pc) && m_input.quiet_for(paste_quiet_ms * ns_per_ms)) {
        m_decoder.end_paste();
    }
    process_input(pc);
}

bool ResidentRelay::paste_may_end(const pc::Machine& pc) const {
    return m_decoder.in_paste() && m_input.empty() && watch_terminal_input(pc).fd >= 0;
}

LoopWatch ResidentRelay::watch_program_input(const pc::Machine&) const {
    if (m_program_gone || m_to_program.empty()) return {};
    return {m_child.master(), POLLOUT};
}

void ResidentRelay::on_program_input(pc::Machine&, short revents) {
    if (revents) write_program();
}

void ResidentRelay::process_input(pc::Machine& pc) {
    m_escape_pending = false;
    // While the BIOS masks the keyboard (a printer's wait inside a key step) the
    // bytes wait, in order, until it is unmasked.
    while (!m_input.empty() && m_to_program.room() >= TerminalInput::capacity &&
           (m_plain || !pc.keyboard_masked())) {
        std::span<const std::uint8_t> input = m_input.bytes();
        if (m_plain) {
            m_to_program.push(input);
            m_input.take(input.size());
            break;
        }
        // A lone ESC, or the start of a sequence, is taken as it is only once the
        // time-out has passed and no further byte is waiting.
        bool idle = m_input.quiet_for(escape_timeout_ns());
        if (idle && m_input.read_if_waiting()) continue;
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
                m_input.take(piece.byte_count);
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
                m_input.take(piece.byte_count);
                continue;
            }
            if (!key_for_the_pc) {
                ByteQueue<64 * 1024>& queue = into_window ? m_held_input : m_to_program;
                if (queue.room() < piece.byte_count) break;
                queue.push(input.first(piece.byte_count));
                m_input.take(piece.byte_count);
                continue;
            }
        }
        // A key for the PC (in the window a pasted one is typed; its line ends and
        // what no key gives are left out). Its bytes are taken before its
        // interrupts, which may wait and so serve the input again.
        m_input.take(piece.byte_count);
        if (piece.result == DecodeResult::Key) {
            pass_key(pc, piece);
            render_popup(pc);
        }
    }
    write_program();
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

}  // namespace host
