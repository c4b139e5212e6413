// Where the terminal's socket lives: an owner-only directory, refused whenever
// another user could reach it or have put it there; the name made from the
// terminal's device number; that number read from /proc for the controlling terminal.
#include "host/socket/socket_directory.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include "host/terminal/controlling_terminal.hpp"
#include "host/pty_pair.hpp"
#include "host/socket_testing.hpp"
#include "host/socket/terminal_socket.hpp"

namespace {

using host_testing::ScratchDir;

// The name ends in the effective user ID, the same ID the owner is compared with below, so users
// who share one temporary folder get different names; for root it is tallypop-0.
std::string own_fallback(const ScratchDir& temporary) {
    return temporary.at("tallypop-" + std::to_string(::geteuid()));
}

// lstat does not follow a symlink, so a link to a good directory fails here. The mask 07777 takes
// in the setuid, setgid and sticky bits, which must be clear too. The ASSERT leaves this helper
// alone; the calling test goes on.
void expect_owner_only_directory(const std::string& path) {
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0) << path;
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
}

TEST(SocketDirectory, MadeOwnerOnlyInAUsableRuntimeDirectory) {
    ScratchDir runtime, temporary;
    host::SocketPath dir;
    // The result is a failure or nothing, so false means success. Without create the path is still
    // given, though nothing is there yet.
    EXPECT_FALSE(host::socket_directory(runtime.path().c_str(), temporary.path().c_str(), dir, false));
    EXPECT_EQ(dir.view(), runtime.at("tallypop"));
    struct stat st {};
    EXPECT_NE(::lstat(dir.c_str(), &st), 0) << "made without create";

    EXPECT_FALSE(host::socket_directory(runtime.path().c_str(), temporary.path().c_str(), dir, true));
    expect_owner_only_directory(runtime.at("tallypop"));
    // A directory that already exists and is owner-only is accepted as it stands, without create.
    EXPECT_FALSE(host::socket_directory(runtime.path().c_str(), temporary.path().c_str(), dir, false));
}

// A runtime directory that cannot serve: the temporary folder's tallypop-UID instead.
struct FallbackCase {
    const char* what;
    std::string (*runtime)(const ScratchDir& scratch);  // the value of XDG_RUNTIME_DIR
    // Tells a variable that is not set (a null pointer) from one set to an empty string; both rows
    // give an empty string.
    bool unset;
    bool needs_root;
};
const FallbackCase fallback_cases[] = {
    {"unset", [](const ScratchDir&) { return std::string(); }, true, false},
    {"empty", [](const ScratchDir&) { return std::string(); }, false, false},
    {"relative", [](const ScratchDir&) { return std::string("run/user"); }, false, false},
    {"missing", [](const ScratchDir& s) { return s.at("missing"); }, false, false},
    {"a file",
     [](const ScratchDir& s) {
         ::close(::open(s.at("file").c_str(), O_CREAT | O_WRONLY, 0600));
         return s.at("file");
     },
     false, false},
    {"not writable by its owner",
     [](const ScratchDir& s) {
         ::mkdir(s.at("read-only").c_str(), 0500);
         // Root may write here whatever the mode, so when run as root this row holds only if the
         // permission bits themselves are looked at.
         return s.at("read-only");
     },
     false, false},
    // Others could move our socket directory away and put one of theirs there.
    {"writable by others",
     [](const ScratchDir& s) {
         ::mkdir(s.at("open").c_str(), 0700);
         ::chmod(s.at("open").c_str(), 0777);
         // The umask cuts the mode given to mkdir but not the one given to chmod: under 022, mkdir
         // with 0777 would leave 0755, which others cannot write to.
         return s.at("open");
     },
     false, false},
    {"writable by others, with the sticky bit",
     [](const ScratchDir& s) {
         ::mkdir(s.at("sticky").c_str(), 0700);
         ::chmod(s.at("sticky").c_str(), 01777);
         // The sticky bit keeps others from moving or deleting an entry that is not theirs, but
         // they could still make the name tallypop first.
         return s.at("sticky");
     },
     false, false},
    {"writable by the group",
     [](const ScratchDir& s) {
         ::mkdir(s.at("group").c_str(), 0700);
         ::chmod(s.at("group").c_str(), 0770);
         return s.at("group");
     },
     false, false},
    {"another user's",
     [](const ScratchDir& s) {
         ::mkdir(s.at("theirs").c_str(), 0700);
         if (::chown(s.at("theirs").c_str(), host_testing::nobody, host_testing::nobody) != 0) return std::string();
         return s.at("theirs");
     },
     false, true},
    {"too long for the longest socket name",
     [](const ScratchDir& s) {
         // 107 bytes of path: the directory, "/tallypop" and "/tty-4095-1048575" would take 108.
         std::string dir = s.path() + "/";
         // The scratch path is 32 bytes, 33 with its slash, so 49 x's bring the directory to 82.
         // Then 82 + 9 + 17 = 108, one more than a socket address holds beside its terminating
         // null.
         dir += std::string(107 - 9 - 16 - dir.size(), 'x');
         ::mkdir(dir.c_str(), 0700);
         return dir;
     },
     false, false},
};

TEST(SocketDirectory, UnusableRuntimeDirectoryFallsBackToTheTemporaryFolder) {
    for (const FallbackCase& c : fallback_cases) {
        SCOPED_TRACE(c.what);
        if (c.needs_root && ::geteuid() != 0) continue;
        // Fresh directories for each case: a fallback directory left by an earlier one would hide
        // that this one made none.
        ScratchDir scratch, temporary;
        std::string runtime = c.runtime(scratch);
        host::SocketPath dir;
        EXPECT_FALSE(host::socket_directory(c.unset ? nullptr : runtime.c_str(), temporary.path().c_str(), dir, true));
        EXPECT_EQ(dir.view(), own_fallback(temporary));
        expect_owner_only_directory(own_fallback(temporary));
    }
}

TEST(SocketDirectory, RuntimeDirectoryAtTheLengthLimitHoldsTheLongestName) {
    ScratchDir scratch;
    std::string runtime = scratch.path() + "/";
    // One byte shorter than the row that is too long: 48 x's give 81, and 81 + 9 + 17 = 107, which
    // just fits.
    runtime += std::string(107 - 9 - 17 - runtime.size(), 'x');
    ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
    // terminal_socket_path takes no directory, so the environment has to carry it. The scope
    // restores the old value even when an ASSERT returns early.
    host_testing::RuntimeDirScope scope(runtime.c_str());
    host::SocketPath path;
    ASSERT_FALSE(host::terminal_socket_path(makedev(4095, 1048575), true, path));
    EXPECT_EQ(path.view(), runtime + "/tallypop/tty-4095-1048575");
    EXPECT_EQ(path.size(), 107u);
}

// An existing socket directory that another user could reach or have put there.
struct RefusedCase {
    const char* what;
    // Puts the bad entry at dir, which does not exist yet; runtime is its parent, where the
    // symlink rows place or name their targets.
    void (*make)(const std::string& dir, const ScratchDir& runtime);
    const char* reason;
    bool needs_root;
};
const RefusedCase refused_cases[] = {
    {"a symlink to an owner-only directory",
     [](const std::string& dir, const ScratchDir& runtime) {
         ::mkdir(runtime.at("elsewhere").c_str(), 0700);
         ::symlink(runtime.at("elsewhere").c_str(), dir.c_str());
     },
     "is a symlink", false},
    {"a dangling symlink",
     [](const std::string& dir, const ScratchDir& runtime) { ::symlink(runtime.at("nowhere").c_str(), dir.c_str()); },
     "is a symlink", false},
    {"a file",
     [](const std::string& dir, const ScratchDir&) { ::close(::open(dir.c_str(), O_CREAT | O_WRONLY, 0600)); },
     "is not a directory", false},
    {"another user's",
     [](const std::string& dir, const ScratchDir&) {
         ::mkdir(dir.c_str(), 0700);
         if (::chown(dir.c_str(), host_testing::nobody, host_testing::nobody) != 0) ::rmdir(dir.c_str());
     },
     "is not owned by you", true},
    {"mode 0755",
     [](const std::string& dir, const ScratchDir&) {
         ::mkdir(dir.c_str(), 0700);
         ::chmod(dir.c_str(), 0755);
     },
     "is open to group or others", false},
    {"mode 0701",
     [](const std::string& dir, const ScratchDir&) {
         ::mkdir(dir.c_str(), 0700);
         ::chmod(dir.c_str(), 0701);
     },
     "is open to group or others", false},
};

TEST(SocketDirectory, RefusedWithItsReasonAndNoSocketMade) {
    for (const RefusedCase& c : refused_cases) {
        SCOPED_TRACE(c.what);
        if (c.needs_root && ::geteuid() != 0) continue;
        ScratchDir runtime;
        std::string dir = runtime.at("tallypop");
        c.make(dir, runtime);
        std::string message = "socket directory " + dir + " " + c.reason;
        for (bool create : {false, true}) {
            host::SocketPath out;
            // The runtime directory itself is usable, so a bad tallypop in it must be reported,
            // not passed over for the temporary folder. The message has to name dir in both modes,
            // so create must not repair or replace what it finds.
            auto failure = host::socket_directory(runtime.path().c_str(), "/nonexistent", out, create);
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->text.view(), message);
        }

        host_testing::RuntimeDirScope scope(runtime.path().c_str());
        host::TerminalSocketServer server;
        // The same refusal must come through the server, which finds the directory from the
        // environment. Device 136, 3 would have given the name pts-3.
        auto failure = server.open(makedev(136, 3));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->text.view(), message);
        EXPECT_EQ(server.fd(), -1);
        struct stat st {};
        EXPECT_NE(::lstat((dir + "/pts-3").c_str(), &st), 0);
        // For the symlink rows: nothing may have been made through the link, neither a socket in
        // its target nor the missing target itself.
        EXPECT_NE(::lstat(runtime.at("elsewhere/pts-3").c_str(), &st), 0);
        EXPECT_NE(::lstat(runtime.at("nowhere").c_str(), &st), 0);
    }
}

struct NameCase {
    unsigned major_number, minor_number;
    const char* name;
};
// Majors 136 to 143 are the pseudo-terminals, 256 minors apart: 143, 255 gives (143 - 136) * 256 +
// 255 = 2047. Majors 135 and 144 mark both edges of the range.
constexpr NameCase name_cases[] = {
    {136, 0, "pts-0"},
    {136, 7, "pts-7"},
    {137, 0, "pts-256"},           // the second major goes on from 256
    {143, 255, "pts-2047"},
    {136, 3000, "pts-3000"},       // past 255 in the extended minor bits
    {135, 1, "tty-135-1"},
    {144, 1, "tty-144-1"},
    {4, 1, "tty-4-1"},             // a virtual console
    {4095, 1048575, "tty-4095-1048575"},
};

TEST(TerminalSocketName, UnixPseudoTerminalsByNumberOthersByDevice) {
    for (const NameCase& c : name_cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(host::terminal_socket_name(makedev(c.major_number, c.minor_number)).view(), c.name);
    }
}

struct StatCase {
    const char* line;
    // nullopt means the line could not be read; device 0 means it was read and names no terminal.
    std::optional<dev_t> terminal;
};
// The terminal is the fourth number after the state letter, with the minor's low byte in bits 0 to
// 7 and the major from bit 8: 136 * 256 + 7 = 34823. For minor 300, 44 stays low and 256 moves up
// 12 bits: 1048576 + 34816 + 44 = 1083436. A doubled space is an empty field, not one to skip, or
// the 5 after it would be taken for the terminal.
const StatCase stat_cases[] = {
    {"4242 (bash) S 4241 4242 4242 34816 4300 4194560 1 0 0 0\n", makedev(136, 0)},
    {"4242 (a b) c) S 1 2 3 34823 5 6\n", makedev(136, 7)},       // spaces and ')' in the name
    {"4242 ((sd-pam)) S 1 2 3 1025 5", makedev(4, 1)},
    {"4242 () S 1 2 3 1083436 5", makedev(136, 300)},            // minor's high bits at 20..31
    {"4242 (x) S 1 2 3 -2147448832 5", makedev(136, 0x80000)},   // ... up to the sign bit
    {"4242 (daemon) S 1 2 3 0 -1 4", dev_t{0}},                  // no controlling terminal
    {"", std::nullopt},
    {"4242 bash S 1 2 3 34816 5", std::nullopt},
    {"4242 (bash) S 1 2 3", std::nullopt},
    {"4242 (bash) S 1 2 3 ", std::nullopt},
    {"4242 (bash) S 1 2  34816 5", std::nullopt},
    {"4242 (bash) S 1 2 3 348x6 5", std::nullopt},
    {"4242 (bash) S 1 2 3 4294967296 5", std::nullopt},
};

TEST(ControllingTerminal, ReadFromTheStatLine) {
    for (const StatCase& c : stat_cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(host::stat_line_terminal(c.line), c.terminal);
    }
}

TEST(ControllingTerminal, NoneAfterANewSessionThenThePtyItTakes) {
    host_testing::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    struct stat st {};
    ASSERT_EQ(::fstat(pty.terminal(), &st), 0);
    // The session is changed in a child, so the test's own terminal is left alone; setsid would
    // also fail in a process group leader, which a new child is not. Each step has its own exit
    // code, and _exit keeps the child out of the test runner's cleanup.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dev_t terminal = 0;
        if (::setsid() < 0) ::_exit(10);
        if (host::controlling_terminal(terminal)) ::_exit(11);
        // Only a session leader without a terminal can take one this way, so this must follow
        // setsid.
        if (::ioctl(pty.terminal(), TIOCSCTTY, 0) != 0) ::_exit(12);
        if (!host::controlling_terminal(terminal)) ::_exit(13);
        ::_exit(terminal == st.st_rdev ? 0 : 14);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code means something only after a normal exit; a child killed by a signal stops
    // here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
