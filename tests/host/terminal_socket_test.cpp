// The terminal's socket end to end: a call reaches the resident copy's handler and
// its registers come back; another user, a stale or a silent socket, and
// malformed bytes get no answer, and no peer holds the server past its bound.
#include "host/terminal_socket_fixture.hpp"

namespace {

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

}  // namespace
