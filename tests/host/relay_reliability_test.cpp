// The relay as an unlucky and a hostile world treat it: told to end while its
// window is open, continued after a stop, and served peers on its socket that
// send half a record or nothing, while keys and output go on.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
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

// Whether the terminal shows any of the window: its title or its frame.
bool shows_window(const host_testing::ReferenceTerminal& terminal) {
    const vt::Size size = terminal.model().size();
    for (int row = 0; row < size.rows; ++row) {
        for (int column = 0; column < size.columns; ++column) {
            const char32_t c = terminal.cell(column, row).character;
            if (c == U'█' || c == U'▀' || c == U'▄') return true;
        }
    }
    return false;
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
        const char* command;
        int signal;
    };
    const Case cases[] = {
        {"a quiet program, SIGTERM", "printf 'before'; sleep 100", SIGTERM},
        {"a quiet program, SIGINT", "printf 'before'; sleep 100", SIGINT},
        {"output waiting for the window", "printf 'before'; sleep 0.2; while :; do printf x; sleep 0.02; done",
         SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RelayRun run(c.command);
        ASSERT_TRUE(run.started());
        run.start();
        host_testing::ReferenceTerminal terminal(80, 24);
        terminal.feed(run.read_terminal(6, 2000));
        run.terminal().type("\x1b" "1");
        terminal.feed(run.read_terminal(1 << 20, 2000, 150));
        ASSERT_TRUE(shows_window(terminal)) << "the window did not open";
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // output now waits for the window
        ::kill(::getpid(), c.signal);  // reaches the relay's signal pipe
        terminal.feed(run.read_terminal(1 << 20, 5000, 300));
        EXPECT_EQ(run.wait(), 128 + c.signal);
        EXPECT_FALSE(shows_window(terminal)) << "the window is left on the screen";
        EXPECT_EQ(typed_text(terminal, 0).substr(0, 6), "before");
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
    ::kill(::getpid(), SIGCONT);
    std::string redrawn = run.read_terminal(1 << 20, 2000, 150);
    EXPECT_NE(redrawn.find("hello"), std::string::npos) << "the program's screen is not drawn again";
    EXPECT_NE(redrawn.find("\x1b[?2004h"), std::string::npos) << "bracketed paste is not set again";
    EXPECT_NE(redrawn.find("\x1b[?1h"), std::string::npos) << "application cursor keys are not set again";
    EXPECT_EQ(redrawn.find("CALCULATOR"), std::string::npos);

    run.terminal().type("\x1b" "1");
    EXPECT_NE(run.read_terminal(1 << 20, 2000, 150).find("CALCULATOR"), std::string::npos);
    ::kill(::getpid(), SIGCONT);
    redrawn = run.read_terminal(1 << 20, 2000, 150);
    EXPECT_NE(redrawn.find("CALCULATOR"), std::string::npos) << "the open window is not drawn again";
    EXPECT_NE(redrawn.find("hello"), std::string::npos);
    run.terminal().type("\x1b");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.terminal().type("z");
    EXPECT_EQ(run.wait(), 0);
}

// Peers of our own user that connect and send nothing, or half a record, again
// and again: keys still reach the program and its output the terminal at once,
// and another copy's call is answered.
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
    std::optional<pc::Registers> answer;
    std::thread caller;
    std::int64_t slowest_ms = 0;
    for (int k = 0; k < keys; ++k) {
        add_peers(8);
        if (k == keys / 2) {
            caller = std::thread([&] { answer = host::ask_resident_copy_at(socket.path(), 0x2F, {0xABCD}, 5000); });
        }
        const std::string key(1, static_cast<char>('a' + k));
        const auto sent = Clock::now();
        run.terminal().type(key);
        const std::string echoed = run.read_terminal(1, 3000);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
        EXPECT_EQ(echoed, key);
        slowest_ms = std::max<std::int64_t>(slowest_ms, took);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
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
