// A resident copy on a pty pair: the test types on the user's side and reads
// what reaches it; the program under the copy is a small shell command.
#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/null_source.hpp"
#include "host/pty_pair.hpp"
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
        : m_machine(m_null, 80), m_model(std::make_unique<vt::ScreenModel>(vt::Size{columns, rows})) {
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
            m_thread.join();
        }
    }

    bool started() const { return m_started; }
    // The copy's socket, served by the relay; before start().
    void serve_socket(host::TerminalSocketServer& socket) { m_relay->set_socket(&socket); }
    // The relay runs in a thread of its own until the program ends.
    void start() {
        m_thread = std::thread([this] { m_status = m_relay->run(m_machine); });
    }
    int wait() {
        m_thread.join();
        return m_status;
    }
    PtyPair& terminal() { return m_terminal; }
    vt::ScreenModel& model() { return *m_model; }
    // Reads what the relay wrote until `count` bytes came or `timeout_ms` passed,
    // or, with `quiet_ms`, until nothing more came for that long after the first.
    std::string read_terminal(std::size_t count, int timeout_ms = 5000, int quiet_ms = 0) {
        std::string bytes;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        char chunk[65536];
        while (bytes.size() < count && std::chrono::steady_clock::now() < deadline) {
            pollfd p{m_terminal.keyboard(), POLLIN, 0};
            if (::poll(&p, 1, quiet_ms > 0 ? quiet_ms : 20) <= 0) {
                if (quiet_ms > 0 && !bytes.empty()) break;
                continue;
            }
            ssize_t n = ::read(m_terminal.keyboard(), chunk, sizeof chunk);
            if (n <= 0) break;
            bytes.append(chunk, static_cast<std::size_t>(n));
        }
        return bytes;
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
    int m_status = -1;
    bool m_started = false;
};

}  // namespace host_testing
