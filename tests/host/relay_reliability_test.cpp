// The relay as an unlucky and a hostile world treat it: told to end while its
// window is open, continued after a stop, and served peers on its socket that
// send half a record or nothing, while keys and output go on.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <vector>

#include "host/reference_terminal.hpp"
#include "host/relay_fixture.hpp"
#include "host/socket/socket_exchange.hpp"
#include "host/socket_testing.hpp"
#include "startup/residency_state.hpp"

namespace {

using host_testing::RelayRun;
using Clock = std::chrono::steady_clock;

// The lines in a file; 0 when there is none.
int line_count(const std::string& path) {
    std::ifstream in(path);
    return static_cast<int>(std::count(std::istreambuf_iterator<char>(in), {}, '\n'));
}

std::string typed_text(const host_testing::ReferenceTerminal& terminal, int row) {
    std::string text;
    for (int column = 0; column < terminal.model().size().columns; ++column) {
        const char32_t c = terminal.cell(column, row).character;
        text += c > 0x20 && c < 0x7F ? static_cast<char>(c) : ' ';
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// SIGTERM (or SIGINT) with the window open: the screen is given back, as ESC
// would give it, before the relay ends; also while the program's output waits
// for the window inside INT 10h.
TEST(RelayReliability, EndingSignalWithTheWindowOpenGivesTheScreenBackFirst) {
    struct Case {
        const char* what;
        int signal;
        bool output;  // the program writes while the window is open
    };
    const Case cases[] = {
        {"a quiet program, SIGTERM", SIGTERM, false},
        {"a quiet program, SIGINT", SIGINT, false},
        {"output waiting for the window", SIGTERM, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The writing program begins once the window is open, and counts its writes.
        const std::string go = std::string(::testing::TempDir()) + "relay-go-" + std::to_string(::getpid());
        const std::string writes = go + ".writes";
        RelayRun run(c.output ? "printf 'before'; until [ -e " + go + " ]; do sleep 0.01; done; " +
                                    "while :; do printf x; echo >> " + writes + "; sleep 0.02; done"
                              : std::string("printf 'before'; sleep 100"));
        ASSERT_TRUE(run.started());
        run.start();
        EXPECT_EQ(run.read_terminal(6), "before");
        run.terminal().type("\x1b" "1");
        ASSERT_TRUE(run.wait_window(true)) << "the window did not open";
        if (c.output) {
            { std::ofstream{go}; }
            ASSERT_TRUE(host_testing::wait_until([&] { return line_count(writes) >= 3; }, 5000))
                << "the program wrote nothing";  // its output now waits for the window
        }
        ::kill(::getpid(), c.signal);  // reaches the relay's signal pipe
        EXPECT_EQ(run.wait(), 128 + c.signal);
        EXPECT_FALSE(run.shows_window()) << "the window is left on the screen";
        EXPECT_EQ(typed_text(run.screen(), 0).substr(0, 6), "before");
        std::remove(go.c_str());
        std::remove(writes.c_str());
    }
}

// After a stop, SIGCONT: the program's screen is drawn again from the model (the
// shell that had the terminal meanwhile wrote over it), an open window over it,
// and the input modes the program chose are set again.
TEST(RelayReliability, ContinuedItDrawsTheScreenAndAnOpenWindowAgain) {
    RelayRun run("printf '\\033[?2004h\\033[?1hhello'; head -c 1 > /dev/null");
    ASSERT_TRUE(run.started());
    run.start();
    EXPECT_NE(run.read_terminal(18, 2000).find("hello"), std::string::npos);
    const std::string modes_end = "\x1b[?1015l";  // a redraw ends with the input modes, the mouse's last
    ::kill(::getpid(), SIGCONT);
    std::string redrawn = run.read_until(modes_end);
    EXPECT_NE(redrawn.find("hello"), std::string::npos) << "the program's screen is not drawn again";
    EXPECT_NE(redrawn.find("\x1b[?2004h"), std::string::npos) << "bracketed paste is not set again";
    EXPECT_NE(redrawn.find("\x1b[?1h"), std::string::npos) << "application cursor keys are not set again";
    EXPECT_EQ(redrawn.find("CALCULATOR"), std::string::npos);

    run.terminal().type("\x1b" "1");
    EXPECT_NE(run.read_until("CALCULATOR").find("CALCULATOR"), std::string::npos);
    ::kill(::getpid(), SIGCONT);
    redrawn = run.read_until(modes_end);
    EXPECT_NE(redrawn.find("CALCULATOR"), std::string::npos) << "the open window is not drawn again";
    EXPECT_NE(redrawn.find("hello"), std::string::npos);
    run.terminal().type("\x1b");
    ASSERT_TRUE(run.wait_window(false));
    run.terminal().type("z");
    EXPECT_EQ(run.wait(), 0);
}

// Peers of our own user that connect and send nothing, or half a record, again
// and again: keys still reach the program and its output the terminal at once,
// also while the relay lets peers go whose time is up, and another copy's call
// is answered.
TEST(RelayReliability, SlowSocketPeersHoldNeitherKeysNorOutput) {
    host_testing::ScratchDir runtime;
    host_testing::RuntimeDirScope scope(runtime.path().c_str());
    host::TerminalSocketServer socket;
    ASSERT_FALSE(socket.open(makedev(136, 77)));
    constexpr int keys = 12;
    RelayRun run("dd bs=1 count=" + std::to_string(keys) + " status=none");  // each key echoed at once
    ASSERT_TRUE(run.started());
    run.serve_socket(socket);
    run.start();

    const std::uint8_t half_record[] = {'T', 'P', 'o', 'p', 1, 0x2F, 0xCD, 0xAB, 0x00, 0x00, 0x00};
    std::vector<int> peers;
    auto add_peers = [&](int count) {
        for (int i = 0; i < count; ++i) {
            int fd = host_testing::connect_now(socket.path());
            if (fd < 0) continue;  // the backlog is full: the relay holds as many as it reads
            if (i % 2 == 1) (void)::send(fd, half_record, sizeof half_record, MSG_NOSIGNAL);
            peers.push_back(fd);
        }
    };
    // Peers the relay has let go: their connections read as ended.
    auto let_go = [&] {
        int count = 0;
        for (int fd : peers) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 0) > 0) ++count;
        }
        return count;
    };
    std::optional<pc::Registers> answer;
    std::atomic<bool> called = false;
    std::thread caller;
    std::int64_t slowest_ms = 0;
    for (int k = 0; k < keys; ++k) {
        // Each key after the relay let one more peer go, the last after the call.
        EXPECT_TRUE(host_testing::wait_until([&] { return let_go() >= k; }, 5000)) << "no peer's time was up";
        if (k == keys - 1) {
            EXPECT_TRUE(host_testing::wait_until([&] { return called.load(); }, 6000)) << "the call did not end";
        }
        add_peers(8);
        if (k == keys / 2) {
            caller = std::thread([&] {
                answer = host::ask_resident_copy_at(socket.path(), 0x2F, {0xABCD}, 5000);
                called = true;
            });
        }
        const std::string key(1, static_cast<char>('a' + k));
        const auto sent = Clock::now();
        run.terminal().type(key);
        const std::string echoed = run.read_terminal(1, 3000);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
        EXPECT_EQ(echoed, key);
        slowest_ms = std::max<std::int64_t>(slowest_ms, took);
    }
    EXPECT_EQ(run.wait(), 0);
    caller.join();
    // A peer held the loop for half a second before; now none holds it at all (the
    // bound leaves room for a loaded machine).
    EXPECT_LT(slowest_ms, host::TerminalSocketServer::request_wait_ms * 4 / 5) << "a key waited for a peer";
    ASSERT_TRUE(answer.has_value()) << "a call behind the peers was not answered";
    EXPECT_EQ(answer->ax, install_answer);  // loaded
    for (int fd : peers) ::close(fd);
}

}  // namespace
