// The program's output in a resident copy: read from the pty, handed on through
// INT 10h (which the video hook counts and holds while a window is open), fed to
// the screen model, and written to the terminal, straight while nothing waits
// before it. At the end, the shell is hung up and its last output still goes out.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/loop/monotonic_clock.hpp"
#include "host/relay/resident_relay.hpp"

namespace host {

namespace {

constexpr int hang_up_grace_ms = 3000;  // a shell that outlives its hang-up this long is killed
constexpr int final_output_ms = 1000;   // the last output waits this long for a slow terminal

std::span<const std::uint8_t> bytes_of(std::span<const std::uint8_t> all, std::size_t count) {
    return {all.data(), count};
}

}  // namespace

LoopWatch ResidentRelay::watch_program_output(const pc::Machine&) const {
    const bool read_now = m_top_level && !m_in_video_call && m_to_terminal.empty() && !m_program_gone &&
                          m_output_size < m_output.size();
    if (!read_now) return {};
    return {m_child.master(), POLLIN};
}

void ResidentRelay::on_program_output(pc::Machine& pc, short revents) {
    if (!(revents & (POLLIN | POLLHUP | POLLERR))) return;
    // A pty hands over a few KiB a read. While the program writes faster than
    // that, the next read follows the last hand-on without a poll between.
    for (int reads = 0; reads < reads_a_pass && read_program(pc); ++reads) {
        if (!watch_program_output(pc).events) break;
    }
    if (m_alt_key_since_ns) process_input(pc);  // the output a hot key waited for may have ended
}

LoopWatch ResidentRelay::watch_terminal_output(const pc::Machine&) const {
    if (m_terminal_gone || m_to_terminal.empty()) return {};
    return {m_output_fd, POLLOUT};
}

void ResidentRelay::on_terminal_output(pc::Machine&, short revents) {
    if (revents) write_terminal();
}

bool ResidentRelay::read_program(pc::Machine& pc) {
    std::size_t start = m_output_size;
    ssize_t n = ::read(m_child.master(), m_output.data() + start, m_output.size() - start);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
    if (n <= 0) {
        // EIO: every process has closed the pty's other side.
        m_program_gone = true;
        if (m_output_size > 0) hand_on(pc, bytes_of(m_output, m_output_size));
        return false;
    }
    m_output_size += static_cast<std::size_t>(n);
    if (m_unfinished.dropping()) {
        const std::size_t dropped = m_unfinished.drop(bytes_of(m_output, m_output_size));
        std::memmove(m_output.data(), m_output.data() + dropped, m_output_size - dropped);
        m_output_size -= dropped;
        if (m_unfinished.dropping()) return true;  // what is left waits for more
    }
    // The start of a UTF-8 character waits for its end: the terminal never holds half of one.
    const std::size_t waiting = m_plain || m_model.encoding() != vt::Encoding::Utf8
                                    ? 0
                                    : unfinished_utf8_tail(bytes_of(m_output, m_output_size));
    if (m_output_size > waiting) hand_on(pc, bytes_of(m_output, m_output_size - waiting));
    return true;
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

// A shell still running is hung up, then killed if it outlives the grace time.
void ResidentRelay::end_the_shell() {
    if (m_child.ended()) return;
    m_child.hang_up();
    m_program_gone = true;
    ::kill(m_child.pid(), SIGHUP);
    std::int64_t deadline = now_ns() + hang_up_grace_ms * ns_per_ms;
    while (!m_child.reap() && now_ns() < deadline) {
        pollfd p{m_signals.read_fd(), POLLIN, 0};
        if (::poll(&p, 1, ms_until(deadline)) > 0) m_signals.drain();
    }
    if (!m_child.ended()) {
        ::kill(m_child.pid(), SIGKILL);
        m_child.reap(true);
    }
}

// Whatever the shell (or a job it left) wrote last is still in the pty.
void ResidentRelay::write_last_output() {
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
}

// The shell has ended, or the relay was told to end: a window still open gives
// the screen back first, then the last output goes out.
int ResidentRelay::finish(pc::Machine& pc) {
    write_to_terminal(m_popup.close(pc, m_model));
    if (m_output_size > 0 && !m_terminal_gone) m_to_terminal.push(bytes_of(m_output, m_output_size));
    m_output_size = 0;
    end_the_shell();
    write_last_output();
    const int status = m_child.status();
    if (m_ending_signal) return 128 + m_ending_signal;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 1;
}

}  // namespace host
