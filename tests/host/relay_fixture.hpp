// A resident copy on a pty pair: the test types on the user's side and reads
// what reaches it; the program under the copy is a small shell command.
#pragma once
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/null_source.hpp"
#include "host/pty_pair.hpp"
#include "host/reference_terminal.hpp"
#include "host/relay/residency_link.hpp"
#include "host/relay/resident_relay.hpp"
#include "host/loop/terminal_signals.hpp"
#include "host/socket/terminal_socket.hpp"
#include "startup/resident_state.hpp"
#include "startup/start_up.hpp"
#include "vt/screen_model.hpp"

namespace host_testing {

class RelayRun {
public:
    // `command` runs under /bin/sh -c on the copy's pty, in raw mode without echo.
    explicit RelayRun(const std::string& command, int columns = 80, int rows = 24)
        : m_machine(m_null, 80),
          m_model(std::make_unique<vt::ScreenModel>(vt::Size{columns, rows})),
          m_screen(columns, rows) {
        m_terminal.set_size(columns, rows);
        const char* argv[] = {"tallypop", "/R", "/Q"};
        Context cx{m_state, m_machine};
        m_machine.set_residency_available(true);
        m_machine.set_host(&m_link);
        m_started = start_up(cx, 3, argv) == std::optional<int>(0) && m_link.stays_resident();
        m_script = "stty raw -echo; " + command;
        const char* arguments[] = {"-c", m_script.c_str(), nullptr};
        termios mode{};
        ::tcgetattr(m_terminal.terminal(), &mode);
        m_started = m_started && !m_resize.open() && !m_signals.open({SIGCHLD, SIGHUP, SIGTERM, SIGINT, SIGCONT}) &&
                    !m_child.start("/bin/sh", mode, {columns, rows}, arguments);
        m_relay = std::make_unique<host::ResidentRelay>(m_terminal.terminal(), m_terminal.terminal(), m_resize,
                                                        m_signals, m_child, *m_model, *m_popup);
        m_link.attach(m_relay.get());
        m_machine.set_events(*m_relay);
    }
    ~RelayRun() {
        if (m_thread.joinable()) {
            ::kill(m_child.pid(), SIGKILL);
            wait();
        }
    }

    bool started() const { return m_started; }
    // The copy's socket, served by the relay; before start().
    void serve_socket(host::TerminalSocketServer& socket) { m_relay->set_socket(&socket); }
    // The relay runs in a thread of its own until the program ends.
    void start() {
        m_thread = std::thread([this] {
            m_status = m_relay->run(m_machine);
            m_ended = true;
        });
    }
    // Waits for the relay to end, reading what it writes meanwhile, and gives its
    // status; what it wrote is still there for the reads below.
    int wait() {
        while (!m_ended) take(10);
        m_thread.join();
        while (take(0)) {
        }
        return m_status;
    }
    PtyPair& terminal() { return m_terminal; }
    vt::ScreenModel& model() { return *m_model; }
    // The user's terminal as what the relay wrote so far has left it.
    const ReferenceTerminal& screen() const { return m_screen; }

    // The reads below take what the relay wrote in order, each from where the last
    // one stopped. This one: `count` bytes, or what came within `timeout_ms`, or,
    // with `quiet_ms`, until nothing more came for that long after the first.
    std::string read_terminal(std::size_t count, int timeout_ms = 5000, int quiet_ms = 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (m_unread.size() < count && std::chrono::steady_clock::now() < deadline) {
            if (!take(quiet_ms > 0 ? quiet_ms : 10) && quiet_ms > 0 && !m_unread.empty()) break;
        }
        return take_unread(std::min(count, m_unread.size()));
    }
    // Up to the end of the first `pattern`, or what came within `timeout_ms`.
    std::string read_until(std::string_view pattern, int timeout_ms = 5000) {
        read_while([&] { return m_unread.find(pattern) == std::string::npos; }, timeout_ms);
        std::size_t at = m_unread.find(pattern);
        return take_unread(at == std::string::npos ? m_unread.size() : at + pattern.size());
    }
    // Reads until the window is shown on the terminal, or gone from it.
    bool wait_window(bool shown, int timeout_ms = 5000) {
        read_while([&] { return shows_window() != shown; }, timeout_ms);
        m_unread.clear();
        return shows_window() == shown;
    }
    // Whether the terminal shows any of the window: its title or its frame.
    bool shows_window() const {
        const vt::Size size = m_screen.model().size();
        for (int row = 0; row < size.rows; ++row) {
            for (int column = 0; column < size.columns; ++column) {
                const char32_t c = m_screen.cell(column, row).character;
                if (c == U'█' || c == U'▀' || c == U'▄') return true;
            }
        }
        return false;
    }

private:
    NullSource m_null;
    pc::Machine m_machine;
    ResidentState m_state{};
    host::ResidencyLink m_link;
    PtyPair m_terminal;
    host::ResizePipe m_resize;
    host::SignalPipe m_signals;
    host::PtyChild m_child;
    std::unique_ptr<vt::ScreenModel> m_model;
    std::unique_ptr<host::PopupScreen> m_popup =
        std::make_unique<host::PopupScreen>(host::ColourMode::Palette16, host::GlyphSet::Utf8);
    std::unique_ptr<host::ResidentRelay> m_relay;
    std::string m_script;
    std::thread m_thread;
    std::atomic<bool> m_ended = false;
    int m_status = -1;
    bool m_started = false;
    ReferenceTerminal m_screen;
    std::string m_unread;  // read from the terminal, not yet taken by a read above

    // Reads what the relay wrote within `timeout_ms`, onto the unread bytes and the
    // screen; false when nothing came.
    bool take(int timeout_ms) {
        pollfd p{m_terminal.keyboard(), POLLIN, 0};
        if (::poll(&p, 1, timeout_ms) <= 0 || !(p.revents & POLLIN)) return false;
        char chunk[65536];
        ssize_t n = ::read(m_terminal.keyboard(), chunk, sizeof chunk);
        if (n <= 0) return false;
        std::string_view bytes(chunk, static_cast<std::size_t>(n));
        m_unread += bytes;
        m_screen.feed(bytes);
        return true;
    }
    template <class More>
    void read_while(More&& more, int timeout_ms) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (more() && std::chrono::steady_clock::now() < deadline) take(10);
    }
    std::string take_unread(std::size_t count) {
        std::string bytes = m_unread.substr(0, count);
        m_unread.erase(0, count);
        return bytes;
    }
};

}  // namespace host_testing
