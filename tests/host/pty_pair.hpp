// A pseudo-terminal for host tests: the host works on the terminal side, the test
// types on the other side and reads what the host wrote; and a wait for a condition.
#pragma once
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace host_testing {

// Checks `done` every millisecond until it holds; false once `timeout_ms` has passed.
template <class Done>
bool wait_until(Done&& done, int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class PtyPair {
public:
    // raw: bytes pass unchanged both ways, as under the host's own raw mode.
    explicit PtyPair(bool raw = true) {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || ::grantpt(m_master) < 0 || ::unlockpt(m_master) < 0) return;
        m_terminal = ::open(::ptsname(m_master), O_RDWR | O_NOCTTY);
        if (m_terminal < 0) return;
        if (raw) {
            termios mode{};
            ::tcgetattr(m_terminal, &mode);
            ::cfmakeraw(&mode);
            ::tcsetattr(m_terminal, TCSANOW, &mode);
        }
        set_size(80, 25);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;
    ~PtyPair() {
        if (m_terminal >= 0) ::close(m_terminal);
        close_keyboard();
    }

    bool ok() const { return m_master >= 0 && m_terminal >= 0; }
    int terminal() const { return m_terminal; }
    int keyboard() const { return m_master; }

    void type(std::string_view bytes) {
        while (!bytes.empty()) {
            ssize_t n = ::write(m_master, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    // Waits until the host has read everything typed so far, so that what is typed
    // next comes in a read of its own. (A poll on the terminal side first moves the
    // bytes still on their way into what it can read.)
    bool wait_taken(int timeout_ms = 5000) {
        return wait_until(
            [this] {
                pollfd p{m_terminal, POLLIN, 0};
                return ::poll(&p, 1, 0) == 0;
            },
            timeout_ms);
    }
    // Everything the host has written so far.
    std::string output() {
        std::string bytes;
        char chunk[4096];
        pollfd p{m_master, POLLIN, 0};
        while (::poll(&p, 1, 20) > 0 && (p.revents & POLLIN)) {
            ssize_t n = ::read(m_master, chunk, sizeof chunk);
            if (n <= 0) break;
            bytes.append(chunk, static_cast<std::size_t>(n));
        }
        return bytes;
    }
    void set_size(int columns, int rows) {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = static_cast<unsigned short>(rows);
        ::ioctl(m_master, TIOCSWINSZ, &size);
    }
    // The terminal hangs up.
    void close_keyboard() {
        if (m_master >= 0) ::close(m_master);
        m_master = -1;
    }

private:
    int m_master = -1;
    int m_terminal = -1;
};

}  // namespace host_testing
