// Copies in other terminals and in none, and sockets left by copies that died or
// still live: only the copy of the controlling terminal answers, a stale socket is
// no answer and gives way to the next server.
#include "host/terminal_socket_fixture.hpp"

namespace {

// A suite of its own: each test file has its own copy of the fixture.
class TerminalSocketPeers : public TerminalSocket {};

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

TEST_F(TerminalSocketPeers, CopyOfTheControllingTerminalAnswers) {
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

TEST_F(TerminalSocketPeers, StaleSocketIsNoAnswerAtOnceAndReplacedByTheNextServer) {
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

TEST_F(TerminalSocketPeers, LiveSocketIsReplacedAndOutlivesTheOldServer) {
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

}  // namespace
