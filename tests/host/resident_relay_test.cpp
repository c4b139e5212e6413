// The relay between the user's terminal and the program under a resident copy:
// what the program receives for what the terminal sends, what the terminal gets
// of what the program writes, and the exit status.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

#include "host/relay_fixture.hpp"

namespace {

using host_testing::RelayRun;

std::string temporary_path(const char* name) {
    return std::string(::testing::TempDir()) + name + std::to_string(::getpid());
}

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Waits until the program has written `text` to the file: it read those bytes.
bool wait_file_text(const std::string& path, const std::string& text) {
    return host_testing::wait_until([&] { return file_text(path) == text; }, 5000);
}

struct InputCase {
    const char* what;
    std::string typed;     // pieces typed with a pause between them
    std::string received;  // what the program reads
};

const InputCase input_cases[] = {
    {"plain keys", "abc 123\r", "abc 123\r"},
    {"UTF-8 and a wide character", "caf\xc3\xa9 \xe6\xbc\xa2", "caf\xc3\xa9 \xe6\xbc\xa2"},
    {"arrows, normal and application mode", "\x1b[A\x1b[D\x1bOA\x1bOD", "\x1b[A\x1b[D\x1bOA\x1bOD"},
    {"modified and function keys", "\x1b[1;5C\x1b[15~\x1bOP\x1b[3;2~", "\x1b[1;5C\x1b[15~\x1bOP\x1b[3;2~"},
    {"ALT keys other than the hot key", "\x1bx\x1b" "2\x1b\t", "\x1bx\x1b" "2\x1b\t"},
    {"control characters", "\x03\x1a\x1c\x04x", "\x03\x1a\x1c\x04x"},
    {"mouse reports", "\x1b[<0;10;5M\x1b[<0;10;5m\x1b[M !!", "\x1b[<0;10;5M\x1b[<0;10;5m\x1b[M !!"},
    {"focus, DA and CPR replies", "\x1b[I\x1b[?64;1c\x1b[12;40R\x1b[O", "\x1b[I\x1b[?64;1c\x1b[12;40R\x1b[O"},
    {"OSC reply", "\x1b]11;rgb:0000/0000/0000\x1b\\", "\x1b]11;rgb:0000/0000/0000\x1b\\"},
    {"bracketed paste", "\x1b[200~pasted text\x1b[201~", "\x1b[200~pasted text\x1b[201~"},
    {"a lone ESC after the time-out", "\x1b", "\x1b"},
};

TEST(RelayInput, ReachesTheProgramUnchangedAndInOrder) {
    for (const InputCase& c : input_cases) {
        SCOPED_TRACE(c.what);
        std::string file = temporary_path("relay-input-");
        RelayRun run("head -c " + std::to_string(c.received.size()) + " > " + file);
        ASSERT_TRUE(run.started());
        run.start();
        run.terminal().type(c.typed);
        EXPECT_EQ(run.wait(), 0);
        EXPECT_EQ(file_text(file), c.received);
        std::remove(file.c_str());
    }
}

TEST(RelayInput, TheHotKeyIsSwallowedAndItsWindowsKeysToo) {
    std::string file = temporary_path("relay-hot-key-");
    RelayRun run("head -c 2 > " + file);
    ASSERT_TRUE(run.started());
    run.start();
    run.terminal().type("a\x1b" "1");  // ALT-1 opens the calculator
    ASSERT_TRUE(run.wait_window(true));
    run.terminal().type("42");  // typed into the calculator
    ASSERT_TRUE(run.terminal().wait_taken());
    run.terminal().type("\x1b");  // ESC closes it, once its time-out in the window has passed
    ASSERT_TRUE(run.wait_window(false));
    run.terminal().type("b");
    EXPECT_EQ(run.wait(), 0);
    EXPECT_EQ(file_text(file), "ab");
    std::remove(file.c_str());
}

TEST(RelayInput, TheHotKeyOpensTheWindowWhileTheProgramWritesWithoutEnd) {
    // `yes` writes faster than any relay reads: the terminal's input must still get its turn.
    std::string pid_file = temporary_path("relay-flood-pid-");
    RelayRun run("echo $$ > " + pid_file + "; exec yes flooding-output-line");
    ASSERT_TRUE(run.started());
    run.start();
    ASSERT_TRUE(host_testing::wait_until([&] { return !file_text(pid_file).empty(); }, 5000));
    run.read_terminal(1 << 20);  // the flood has reached the terminal
    run.terminal().type("\x1b" "1");
    EXPECT_TRUE(run.wait_window(true));
    run.terminal().type("\x1b");
    EXPECT_TRUE(run.wait_window(false));
    ::kill(std::stoi(file_text(pid_file)), SIGTERM);
    EXPECT_EQ(run.wait(), 128 + SIGTERM);
    std::remove(pid_file.c_str());
}

TEST(RelayInput, CtrlLInTheWindowDrawsItAgainAndStaysThere) {
    std::string file = temporary_path("relay-redraw-");
    RelayRun run("head -c 3 > " + file);
    ASSERT_TRUE(run.started());
    run.start();
    run.terminal().type("a\x1b" "1");
    const std::string title = " PROGRAMMERS' CALCULATOR ";
    EXPECT_NE(run.read_until(title).find(title), std::string::npos);
    run.terminal().type("\x0c");
    EXPECT_NE(run.read_until(title).find(title), std::string::npos) << "Ctrl-L did not draw the window again";
    run.terminal().type("\x1b");
    ASSERT_TRUE(run.wait_window(false));
    run.terminal().type("b\x0c");  // with the window closed, Ctrl-L is the program's
    EXPECT_EQ(run.wait(), 0);
    EXPECT_EQ(file_text(file), "ab\x0c");
    std::remove(file.c_str());
}

struct HotKeyCase {
    const char* what;
    std::string typed;
    bool opens;  // else the bytes reach the program
    int columns = 80;
    int rows = 24;
};

const HotKeyCase hot_key_cases[] = {
    {"ESC and 1", "\x1b" "1", true},
    {"xterm's modifyOtherKeys form", "\x1b[27;3;49~", true},
    {"the kitty keyboard protocol's form", "\x1b[49;3u", true},
    {"shift held: ALT and !", "\x1b!", false},
    {"Ctrl held, in the modifyOtherKeys form", "\x1b[27;7;49~", false},
    {"Ctrl held, in the kitty form", "\x1b[49;7u", false},
    {"a terminal 79 columns wide", "\x1b" "1", false, 79, 24},
    {"a terminal 23 rows high", "\x1b" "1", false, 80, 23},
    {"inside a bracketed paste", "\x1b[200~\x1b" "1\x1b[201~", false},
};

TEST(RelayInput, TheHotKeyInEachFormOpensTheWindowOnlyWhereItMay) {
    for (const HotKeyCase& c : hot_key_cases) {
        SCOPED_TRACE(c.what);
        std::string file = temporary_path("relay-forms-");
        std::string expected = c.opens ? "z" : c.typed + "z";
        // dd writes each byte as it reads it, so the file shows what came so far.
        RelayRun run("dd bs=1 count=" + std::to_string(expected.size()) + " status=none > " + file, c.columns,
                     c.rows);
        ASSERT_TRUE(run.started());
        run.start();
        run.terminal().type(c.typed);
        if (c.opens) {
            ASSERT_TRUE(run.wait_window(true));
            run.terminal().type("\x1b");  // closes the window once its time-out has passed
            ASSERT_TRUE(run.wait_window(false));
        } else {
            ASSERT_TRUE(wait_file_text(file, c.typed)) << "the program did not get the keys";
        }
        run.terminal().type("z");
        EXPECT_EQ(run.wait(), 0);
        EXPECT_EQ(file_text(file), expected);
        std::remove(file.c_str());
    }
}

TEST(RelayInput, ASequenceSplitAcrossReadsIsOneKey) {
    std::string file = temporary_path("relay-split-");
    RelayRun run("head -c 6 > " + file);
    ASSERT_TRUE(run.started());
    run.start();
    run.terminal().type("\x1b");
    ASSERT_TRUE(run.terminal().wait_taken());
    run.terminal().type("[1;5");
    ASSERT_TRUE(run.terminal().wait_taken());
    run.terminal().type("C");
    EXPECT_EQ(run.wait(), 0);
    EXPECT_EQ(file_text(file), "\x1b[1;5C");
    std::remove(file.c_str());
}

TEST(RelayOutput, EveryByteReachesTheTerminalInOrder) {
    // Text with colours, wide characters and sequences cut across writes, and
    // bytes that are no text at all.
    std::string data;
    for (int i = 0; i < 3000; ++i) {
        data += "line " + std::to_string(i) + " \x1b[3" + std::to_string(i % 8) + "mcol\xc3\xa9ur\x1b[0m \xe6\xbc\xa2\r\n";
        if (i % 97 == 0) data += "\x1b]0;title\x07\x1b[?25l\x1b[?25h";
        if (i % 211 == 0) data += std::string("\x1b[", 2);  // an unfinished sequence, then text
        if (i % 313 == 0) data += std::string("\xff\xfe\x80", 3);
    }
    std::string file = temporary_path("relay-output-");
    { std::ofstream(file, std::ios::binary) << data; }
    RelayRun run("cat " + file + "; printf '%s' END");
    ASSERT_TRUE(run.started());
    run.start();
    std::string received = run.read_terminal(data.size() + 3);
    EXPECT_EQ(run.wait(), 0);
    EXPECT_EQ(received.size(), data.size() + 3);
    EXPECT_TRUE(received == data + "END");
    std::remove(file.c_str());
}

TEST(RelayExit, GivesTheShellsStatus) {
    struct Case { const char* command; int status; };
    for (Case c : {Case{"exit 7", 7}, Case{"exit 0", 0}, Case{"kill -TERM $$", 128 + SIGTERM}}) {
        SCOPED_TRACE(c.command);
        RelayRun run(c.command);
        ASSERT_TRUE(run.started());
        run.start();
        EXPECT_EQ(run.wait(), c.status);
    }
}

}  // namespace

namespace {

TEST(RelayExit, TheTerminalHangingUpHangsTheShellUp) {
    RelayRun run("printf started; sleep 100");
    ASSERT_TRUE(run.started());
    run.start();
    ASSERT_EQ(run.read_until("started"), "started");
    run.terminal().close_keyboard();
    EXPECT_EQ(run.wait(), 128 + SIGHUP);
}

}  // namespace

namespace {

TEST(RelayInput, TheHotKeyWaitsForTheEndOfASynchronizedUpdate) {
    // The program begins an update, ends it once the relay has taken the hot key,
    // then reads one key.
    std::string taken = temporary_path("relay-update-");
    RelayRun run("printf '\\033[?2026hupdate'; until [ -e " + taken + " ]; do sleep 0.01; done; " +
                 "printf '\\033[?2026l'; head -c 1 >/dev/null");
    ASSERT_TRUE(run.started());
    run.start();
    EXPECT_NE(run.read_until("update").find("update"), std::string::npos);
    run.terminal().type("\x1b" "1");
    ASSERT_TRUE(run.terminal().wait_taken());
    { std::ofstream{taken}; }
    // The update's end passes through first, then the window.
    const std::string drawn = run.read_until("CALCULATOR");
    EXPECT_NE(drawn.find("CALCULATOR"), std::string::npos) << "not drawn after it";
    EXPECT_LT(drawn.find("\x1b[?2026l"), drawn.find("CALCULATOR")) << "drawn inside the update";
    run.terminal().type("\x1b");
    ASSERT_TRUE(run.wait_window(false));
    run.terminal().type("z");
    EXPECT_EQ(run.wait(), 0);
    std::remove(taken.c_str());
}

TEST(RelayExit, SigtermToTheRelayHangsTheShellUp) {
    RelayRun run("printf started; sleep 100");
    ASSERT_TRUE(run.started());
    run.start();
    ASSERT_EQ(run.read_until("started"), "started");
    ::kill(::getpid(), SIGTERM);  // reaches the relay's signal pipe
    EXPECT_EQ(run.wait(), 128 + SIGTERM);
}

}  // namespace

namespace {

TEST(RelayInput, APasteIntoTheWindowIsTypedWithoutItsLineEnds) {
    std::string file = temporary_path("relay-paste-");
    RelayRun run("head -c 2 > " + file);
    ASSERT_TRUE(run.started());
    run.start();
    run.terminal().type("\x1b" "1");
    std::string drawn = run.read_until("\x1b[?2004h");
    EXPECT_NE(drawn.find("\x1b[?2004h"), std::string::npos) << "pastes are not marked while the window is open";
    run.terminal().type("\x1b[200~12+3\r4\x1b[201~");  // its line end does not compute
    ASSERT_TRUE(run.terminal().wait_taken());
    run.terminal().type("\r\x1bk");  // ENTER computes 12+34; ALT-K types it into the program
    EXPECT_EQ(run.wait(), 0);
    EXPECT_EQ(file_text(file), "46");
    EXPECT_NE(run.read_until("\x1b[?2004l", 0).find("\x1b[?2004l"), std::string::npos);
    std::remove(file.c_str());
}

}  // namespace

namespace {

// Replies wait for the window to close; a click on the window, the release of a
// key typed to it, and a control or character typed to it that no PC key gives
// (Ctrl-C, Ctrl-D, Ctrl-Z, Ctrl-S, a euro sign) reach no one.
TEST(RelayInput, WhileTheWindowIsOpenRepliesWaitAndClicksAreDropped) {
    std::string file = temporary_path("relay-held-");
    const std::string reply = "\x1b[?64;1c";
    RelayRun run("head -c " + std::to_string(reply.size() + 1) + " > " + file);
    ASSERT_TRUE(run.started());
    run.start();
    run.terminal().type("\x1b" "1");
    ASSERT_TRUE(run.wait_window(true));
    run.terminal().type("\x1b[<0;30;8M\x1b[<0;30;8m" + reply + "\x1b[M !!\x1b[49;3:3u");  // the last: a release
    run.terminal().type("\x03\x04\x1a\x13\x1c\xe2\x82\xac");
    ASSERT_TRUE(run.terminal().wait_taken());
    run.terminal().type("\x1b");
    ASSERT_TRUE(run.wait_window(false));
    run.terminal().type("z");
    EXPECT_EQ(run.wait(), 0);
    EXPECT_EQ(file_text(file), reply + "z");
    std::remove(file.c_str());
}

}  // namespace
