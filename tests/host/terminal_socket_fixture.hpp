// The terminal socket tests' fixture: a server in this process under a runtime
// directory of its own, peers in children that report what they saw, and the
// records of a valid call and its answer.
#pragma once
#include "host/socket/terminal_socket.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "host/pty_pair.hpp"
#include "host/socket/socket_exchange.hpp"
#include "host/socket_testing.hpp"

namespace {

using host_testing::nobody;
using host_testing::ScratchDir;
using Bytes = std::vector<std::uint8_t>;

const dev_t some_terminal = makedev(136, 41);
constexpr int report_limit_ms = 15000;

// What the resident copy answers to any call.
constexpr pc::Registers answer_regs{0xFFFF, 0x1234, 0x5678, 0x9ABC, 0xDEF0, 0x0F1E, 0x2D3C, 0x4B5A, true};

struct Served {
    int calls = 0;
    std::uint8_t interrupt = 0;
    pc::Registers seen;
    host::TerminalSocketServer* close_on_call = nullptr;  // as freeing the copy does
};

void answer_call(std::uint8_t interrupt, pc::Registers& regs, void* self) {
    auto& served = *static_cast<Served*>(self);
    ++served.calls;
    served.interrupt = interrupt;
    served.seen = regs;
    regs = answer_regs;
    if (served.close_on_call) served.close_on_call->close();
}

// What a child saw of the server: an answer through the client, or raw bytes.
struct Report {
    bool connected = false;
    bool answered = false;
    pc::Registers regs;
    int received = 0;  // raw bytes before the server closed
    std::uint8_t bytes[64] = {};
};

Report answer_report(std::optional<pc::Registers> answer) {
    Report report;
    report.connected = true;
    report.answered = answer.has_value();
    if (answer) report.regs = *answer;
    return report;
}

int connect_to(const char* path) {
    sockaddr_un address;
    host::socket_address(path, address);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A peer at the byte level: sends `request`, keeps its end open while `hold`,
// then reads until the server closes.
[[maybe_unused]] Report raw_exchange(const char* path, const Bytes& request, bool hold) {
    Report report;
    int fd = connect_to(path);
    if (fd < 0) return report;
    report.connected = true;
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    std::size_t sent = 0;
    pollfd p{fd, POLLOUT, 0};
    while (sent < request.size() && ::poll(&p, 1, 2000) > 0) {
        ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // the server has closed on the garbage already
        sent += static_cast<std::size_t>(n);
    }
    if (!hold) ::shutdown(fd, SHUT_WR);
    p.events = POLLIN;
    while (::poll(&p, 1, 5000) > 0) {
        ssize_t n = ::recv(fd, report.bytes + report.received, sizeof report.bytes - report.received, 0);
        if (n <= 0) break;  // end of file, or reset for what the server left unread
        report.received += static_cast<int>(n);
    }
    ::close(fd);
    return report;
}

// ax=ABCDh bx=0102h cx=0304h dx=0506h si=0708h di=090Ah ds=0B0Ch es=0D0Eh, ZF clear.
const Bytes valid_request{'T', 'P', 'o', 'p', 1, 0x2F, 0xCD, 0xAB, 0x02, 0x01, 0x04, 0x03, 0x06, 0x05,
                                    0x08, 0x07, 0x0A, 0x09, 0x0C, 0x0B, 0x0E, 0x0D, 0};
constexpr pc::Registers valid_request_regs{0xABCD, 0x0102, 0x0304, 0x0506, 0x0708, 0x090A, 0x0B0C, 0x0D0E, false};
const Bytes valid_answer{'T', 'P', 'o', 'p', 1, 0x2F, 0xFF, 0xFF, 0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A,
                                   0xF0, 0xDE, 0x1E, 0x0F, 0x3C, 0x2D, 0x5A, 0x4B, 1};

[[maybe_unused]] Bytes with(Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return bytes;
}

// A server in this process under a runtime directory of its own; children play
// the other copies while it serves.
class TerminalSocket : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(server.open(some_terminal)); }

    // Runs `peer` in a child and serves until it reports.
    template <class Peer>
    Report run_peer(Peer peer) {
        return run_peer_on(server, served, peer);
    }
    template <class Peer>
    Report run_peer_on(host::TerminalSocketServer& on, Served& into, Peer peer) {
        Report report;
        int pipe_ends[2];
        if (::pipe2(pipe_ends, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "pipe";
            return report;
        }
        pid_t child = ::fork();
        if (child == 0) {
            ::close(pipe_ends[0]);
            ::alarm(report_limit_ms / 1000 + 5);
            report = peer();
            ssize_t written = ::write(pipe_ends[1], &report, sizeof report);
            ::_exit(written == sizeof report ? 0 : 1);
        }
        ::close(pipe_ends[1]);
        serve_until(on, into, pipe_ends[0]);
        if (::read(pipe_ends[0], &report, sizeof report) != sizeof report) ADD_FAILURE() << "no report";
        ::close(pipe_ends[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return report;
    }

    void serve_until(host::TerminalSocketServer& on, Served& into, int report_fd) {
        std::int64_t limit_ms = host::monotonic_ms() + report_limit_ms;
        while (host::monotonic_ms() < limit_ms) {
            pollfd p[2] = {{on.fd(), POLLIN, 0}, {report_fd, POLLIN, 0}};
            if (::poll(p, 2, 100) < 0 && errno != EINTR) break;
            if (p[1].revents) return;
            if (p[0].revents & POLLIN) serve_timed(on, into);
        }
        ADD_FAILURE() << "the peer did not report";
    }

    void serve_timed(host::TerminalSocketServer& on, Served& into) {
        std::int64_t start_ms = host::monotonic_ms();
        on.serve(answer_call, &into);
        longest_serve_ms = std::max(longest_serve_ms, host::monotonic_ms() - start_ms);
    }

    ScratchDir runtime;
    host_testing::RuntimeDirScope scope{runtime.path().c_str()};
    host::TerminalSocketServer server;
    Served served;
    std::int64_t longest_serve_ms = 0;
};

}  // namespace
