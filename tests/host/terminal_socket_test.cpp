// The terminal's socket end to end: a call reaches the resident copy's handler and
// its registers come back; another user, a stale or a silent socket, and
// malformed bytes get no answer, and no peer holds the server past its bound.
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
Report raw_exchange(const char* path, const Bytes& request, bool hold) {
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

Bytes with(Bytes bytes, std::size_t at, std::uint8_t value) {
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

// serve() never waits: generous for a loaded machine, far below a peer's wait.
constexpr std::int64_t serve_bound_ms = 200;

struct CallCase {
    std::uint8_t interrupt;
    pc::Registers regs;
};
constexpr CallCase call_cases[] = {
    {0x2F, {0xABCD, 0, 0, 0, 0, 0, 0, 0, false}},                           // are you loaded?
    {0x2F, {0xABC0, 0, 0, 0, 0, 0, 0, 0, false}},                           // unload
    {0x21, {0x4900, 0, 0, 0, 0, 0, 0, 0x2345, false}},                      // free the copy's memory
    {0x2F, {0x0102, 0x0304, 0x0506, 0x0708, 0x090A, 0x0B0C, 0x0D0E, 0x0F10, true}},
};

TEST_F(TerminalSocket, CallReachesTheHandlerAndItsRegistersComeBack) {
    EXPECT_EQ(std::string(server.path()), runtime.at("tallypop/pts-41"));
    for (const CallCase& c : call_cases) {
        SCOPED_TRACE(c.regs.ax);
        served = Served{};
        Report report = run_peer([&] { return answer_report(host::ask_resident_copy_at(server.path(), c.interrupt, c.regs)); });
        ASSERT_TRUE(report.answered);
        EXPECT_EQ(report.regs, answer_regs);
        EXPECT_EQ(served.calls, 1);
        EXPECT_EQ(served.interrupt, c.interrupt);
        EXPECT_EQ(served.seen, c.regs);
    }
}

TEST_F(TerminalSocket, SocketFileIsOwnerOnlyAndGoesWithTheServer) {
    struct stat st {};
    ASSERT_EQ(::lstat(server.path(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::string path = server.path();
    server.close();
    EXPECT_EQ(server.fd(), -1);
    EXPECT_NE(::lstat(path.c_str(), &st), 0);
}

struct RawCase {
    const char* what;
    Bytes request;
    bool hold;        // the peer keeps its end open after sending
    Bytes answer;     // what the peer receives
};
const RawCase raw_cases[] = {
    {"valid", valid_request, false, valid_answer},
    {"valid, never closing", valid_request, true, valid_answer},
    {"wrong magic", with(valid_request, 3, 'q'), false, {}},
    {"version 2", with(valid_request, 4, 2), false, {}},
    {"interrupt 10h", with(valid_request, 5, 0x10), false, {}},
    {"zero flag 2", with(valid_request, 22, 2), false, {}},
    {"one byte more", [] { Bytes b = valid_request; b.push_back(0); return b; }(), false, {}},
    {"half a record, then closed", Bytes(valid_request.begin(), valid_request.begin() + 11), false, {}},
    {"half a record, held open", Bytes(valid_request.begin(), valid_request.begin() + 11), true, {}},
    {"nothing, held open", {}, true, {}},
    {"a megabyte of garbage", Bytes(1 << 20, 0x55), true, {}},
};

TEST_F(TerminalSocket, MalformedRequestIsClosedUnansweredWithinTheBound) {
    for (const RawCase& c : raw_cases) {
        SCOPED_TRACE(c.what);
        served = Served{};
        longest_serve_ms = 0;
        Report report = run_peer([&] { return raw_exchange(server.path(), c.request, c.hold); });
        ASSERT_TRUE(report.connected);
        EXPECT_EQ(Bytes(report.bytes, report.bytes + report.received), c.answer);
        EXPECT_EQ(served.calls, c.answer.empty() ? 0 : 1);
        if (!c.answer.empty()) {
            EXPECT_EQ(served.seen, valid_request_regs);
        }
        EXPECT_LE(longest_serve_ms, serve_bound_ms);
    }
}

// Whether the server closes `fd` (end of file) within `limit_ms`.
bool closed_within(int fd, int limit_ms) {
    std::int64_t deadline_ms = host::monotonic_ms() + limit_ms;
    std::uint8_t byte;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        int left_ms = static_cast<int>(deadline_ms - host::monotonic_ms());
        if (left_ms <= 0 || ::poll(&p, 1, left_ms) <= 0) return false;
        ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN)) return true;
        if (n > 0) return false;  // an answer to nothing
    }
}

// Peers that connect and send nothing, or half a record, more of them than are
// read at once: no serve() waits for any, each is closed once its time is up,
// and a caller behind them all is answered.
TEST_F(TerminalSocket, SilentAndHalfSentPeersNeverHoldServe) {
    constexpr int crowd = host::TerminalSocketServer::max_peers + 8;
    std::vector<int> peers;
    std::int64_t start_ms = host::monotonic_ms();
    while (static_cast<int>(peers.size()) < crowd && host::monotonic_ms() - start_ms < report_limit_ms) {
        int fd = host_testing::connect_now(server.path());
        if (fd < 0) {
            serve_timed(server, served);  // the backlog is full: places free only as peers run out of time
            ::poll(nullptr, 0, 10);
            continue;
        }
        if (peers.size() % 2 == 1) {
            ASSERT_EQ(::send(fd, valid_request.data(), 11, MSG_NOSIGNAL), 11);
        }
        peers.push_back(fd);
    }
    ASSERT_EQ(static_cast<int>(peers.size()), crowd);
    Report report = run_peer([&] { return answer_report(host::ask_resident_copy_at(server.path(), 0x2F, {0xABCD}, 10000)); });
    EXPECT_TRUE(report.answered);
    EXPECT_EQ(served.calls, 1);
    EXPECT_LE(longest_serve_ms, serve_bound_ms);
    // What is still connected is closed at its time, as the server is served.
    std::atomic<bool> all_closed{false};
    std::thread serving([&] {
        std::int64_t end_ms = host::monotonic_ms() + 3 * host::TerminalSocketServer::request_wait_ms + 1000;
        while (!all_closed && host::monotonic_ms() < end_ms) {
            pollfd p{server.fd(), POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) serve_timed(server, served);
        }
    });
    for (int fd : peers) {
        EXPECT_TRUE(closed_within(fd, 3 * host::TerminalSocketServer::request_wait_ms + 1000));
        ::close(fd);
    }
    all_closed = true;
    serving.join();
    EXPECT_EQ(served.calls, 1);
    EXPECT_LE(longest_serve_ms, serve_bound_ms);
}

TEST_F(TerminalSocket, PeerOfAnotherUserIsClosedUnread) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
    // Open the way as a careless permission would: only the uid check stands.
    ASSERT_EQ(::chmod(runtime.path().c_str(), 0711), 0);
    ASSERT_EQ(::chmod(runtime.at("tallypop").c_str(), 0711), 0);
    ASSERT_EQ(::chmod(server.path(), 0666), 0);
    Report report = run_peer([&] {
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) return Report{};
        return raw_exchange(server.path(), valid_request, true);
    });
    ASSERT_TRUE(report.connected);
    EXPECT_EQ(report.received, 0);
    EXPECT_EQ(served.calls, 0);
}

TEST_F(TerminalSocket, AnswerStillGoesOutWhenTheHandlerClosesTheServer) {
    std::string path = server.path();
    served.close_on_call = &server;
    Report report = run_peer([&] { return answer_report(host::ask_resident_copy_at(path.c_str(), 0x21, {0x4900})); });
    EXPECT_TRUE(report.answered);
    EXPECT_EQ(server.fd(), -1);
    struct stat st {};
    EXPECT_NE(::lstat(path.c_str(), &st), 0);
}

TEST_F(TerminalSocket, ForkedChildClosingLeavesTheFileToItsParent) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        server.close();
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    Report report = run_peer([&] { return answer_report(host::ask_resident_copy_at(server.path(), 0x2F, {0xABCD})); });
    EXPECT_TRUE(report.answered);
}

// Another copy started in a terminal: a child in a session of its own that takes
// the pty as its controlling terminal, or none.
struct TerminalCase {
    const char* what;
    bool take_terminal;
    bool loaded;          // a server on the pty
    mode_t dir_mode;      // the socket directory's mode, 0 to leave it as made
    bool answered;
};
constexpr TerminalCase terminal_cases[] = {
    {"the copy of its terminal", true, true, 0, true},
    {"no controlling terminal", false, true, 0, false},
    {"a directory opened to others", true, true, 0755, false},
    {"no copy loaded", true, false, 0, false},
};

TEST_F(TerminalSocket, CopyOfTheControllingTerminalAnswers) {
    for (const TerminalCase& c : terminal_cases) {
        SCOPED_TRACE(c.what);
        served = Served{};
        host_testing::PtyPair pty;
        ASSERT_TRUE(pty.ok());
        struct stat st {};
        ASSERT_EQ(::fstat(pty.terminal(), &st), 0);
        server.close();
        ::rmdir(runtime.at("tallypop").c_str());
        if (c.loaded) {
            ASSERT_FALSE(server.open(st.st_rdev));
        }
        if (c.dir_mode) {
            ASSERT_EQ(::chmod(runtime.at("tallypop").c_str(), c.dir_mode), 0);
        }

        Report report = run_peer([&] {
            if (::setsid() < 0 || (c.take_terminal && ::ioctl(pty.terminal(), TIOCSCTTY, 0) != 0)) return Report{};
            return answer_report(host::ask_resident_copy(0x2F, {0xABCD}));
        });
        ASSERT_TRUE(report.connected);
        EXPECT_EQ(report.answered, c.answered);
        EXPECT_EQ(served.calls, c.answered ? 1 : 0);
        if (!c.loaded) {
            EXPECT_NE(::lstat(runtime.at("tallypop").c_str(), &st), 0) << "made by the client";
        }
        ::chmod(runtime.at("tallypop").c_str(), 0700);
    }
}

// Binds a socket at `path` and closes it without removing the file, as a copy that died.
void leave_stale_socket(const char* path) {
    sockaddr_un address;
    host::socket_address(path, address);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::close(fd);
}

TEST_F(TerminalSocket, StaleSocketIsNoAnswerAtOnceAndReplacedByTheNextServer) {
    std::string path = server.path();
    server.close();
    leave_stale_socket(path.c_str());
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);

    std::int64_t start_ms = host::monotonic_ms();
    EXPECT_FALSE(host::ask_resident_copy_at(path.c_str(), 0x2F, {0xABCD}, 10000));
    EXPECT_LT(host::monotonic_ms() - start_ms, 2000) << "refused, not timed out";

    ASSERT_FALSE(server.open(some_terminal));
    Report report = run_peer([&] { return answer_report(host::ask_resident_copy_at(path.c_str(), 0x2F, {0xABCD})); });
    EXPECT_TRUE(report.answered);
}

TEST_F(TerminalSocket, LiveSocketIsReplacedAndOutlivesTheOldServer) {
    host::TerminalSocketServer newer;
    ASSERT_FALSE(newer.open(some_terminal));
    Served newer_served;
    server.close();  // the old copy's file is gone already: the newer's stays
    Report report = run_peer_on(newer, newer_served, [&] {
        return answer_report(host::ask_resident_copy_at(newer.path(), 0x2F, {0xABCD}));
    });
    EXPECT_TRUE(report.answered);
    EXPECT_EQ(newer_served.calls, 1);
    EXPECT_EQ(served.calls, 0);
}

TEST(ResidentCopyAnswer, NoneWhereNoSocketIs) {
    ScratchDir dir;
    EXPECT_FALSE(host::ask_resident_copy_at(dir.at("pts-0").c_str(), 0x2F, {0xABCD}));
    EXPECT_FALSE(host::ask_resident_copy_at(("/" + std::string(120, 'x')).c_str(), 0x2F, {0xABCD}));
}

// A socket that answers however the case says: the client must take only a
// whole, well-formed answer to its own call from its own user.
enum class Reply { Echo, Half, WrongMagic, OtherInterrupt, Silence };
struct ResponderCase {
    const char* what;
    uid_t user;
    Reply reply;
    bool answered;
};
const ResponderCase responder_cases[] = {
    {"an echo", 0, Reply::Echo, true},  // a request read back is a well-formed answer
    {"an echo from another user", nobody, Reply::Echo, false},
    {"half an answer", 0, Reply::Half, false},
    {"a wrong magic", 0, Reply::WrongMagic, false},
    {"an answer for another interrupt", 0, Reply::OtherInterrupt, false},
    {"silence", 0, Reply::Silence, false},
};

// In a child: listens at `path` as `user`, says so on `ready`, answers one connection.
[[noreturn]] void respond(const char* path, uid_t user, Reply reply, int ready) {
    ::alarm(10);
    if (user != 0 && (::setgid(user) != 0 || ::setuid(user) != 0)) ::_exit(1);
    sockaddr_un address;
    host::socket_address(path, address);
    int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 1) != 0)
        ::_exit(2);
    if (::write(ready, "r", 1) != 1) ::_exit(3);
    int fd = ::accept(listener, nullptr, nullptr);
    std::uint8_t request[64];
    ssize_t n = ::recv(fd, request, 23, MSG_WAITALL);
    if (n == 23) {
        if (reply == Reply::WrongMagic) request[0] = 'X';
        if (reply == Reply::OtherInterrupt) request[5] = 0x21;
        std::size_t size = reply == Reply::Half ? 11 : 23;
        if (reply != Reply::Silence) ::send(fd, request, size, MSG_NOSIGNAL);
    }
    while (::recv(fd, request, sizeof request, 0) > 0) {
    }
    ::_exit(0);
}

TEST(ResidentCopyAnswer, TakenOnlyWholeWellFormedAndFromOurOwnUser) {
    for (const ResponderCase& c : responder_cases) {
        SCOPED_TRACE(c.what);
        if (c.user != 0 && ::geteuid() != 0) continue;
        ScratchDir dir;
        uid_t user = c.user == 0 ? ::geteuid() : c.user;
        ASSERT_EQ(::chown(dir.path().c_str(), user, user), 0);
        std::string path = dir.at("pts-0");
        int ready[2];
        ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) respond(path.c_str(), c.user, c.reply, ready[1]);
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);

        constexpr pc::Registers regs{0xABCD, 1, 2, 3, 4, 5, 6, 7, true};
        auto answer = host::ask_resident_copy_at(path.c_str(), 0x2F, regs, 500);
        EXPECT_EQ(answer.has_value(), c.answered);
        if (answer) {
            EXPECT_EQ(*answer, regs);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

}  // namespace
