// A printer port on the host: bytes appended to a file or device, and each way a
// destination fails followed through the BIOS status bits to the message line.
#include "host/printer/printer_destination.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "floatcalc/float_run.hpp"
#include "host/pty_pair.hpp"

namespace {

namespace bits = pc::printer_status;

struct TempDir {
    TempDir() {
        char name[] = "/tmp/tallypop-printer.XXXXXX";
        path = ::mkdtemp(name);
    }
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string file(const char* name) const { return path + "/" + name; }
    std::string path;
};

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// "out.txt" in the folder, named by a path longer than PATH_MAX allows; cut to the
// longest path allowed it would name "out" there.
std::string too_long_path(const TempDir& dir) {
    return dir.path + std::string(PATH_MAX - 1 - 3 - dir.path.size(), '/') + "out.txt";
}

// A FIFO with a reader that never reads, and nothing in it yet.
struct Fifo {
    explicit Fifo(const TempDir& dir) : path(dir.file("fifo")) {
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        reader = host::Fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK));
        EXPECT_TRUE(reader.valid());
    }
    // Writes until the pipe takes no more.
    void fill() {
        writer = host::Fd(::open(path.c_str(), O_WRONLY | O_NONBLOCK));
        ASSERT_TRUE(writer.valid());
        const std::string block(4096, 'f');
        while (::write(writer.get(), block.data(), block.size()) > 0) {}
        ASSERT_EQ(errno, EAGAIN);
    }
    std::string path;
    host::Fd reader;
    host::Fd writer;
};

TEST(PrinterDestination, NamedFileIsAppendedToByteForByte) {
    TempDir dir;
    std::string path = dir.file("listing.txt");
    std::ofstream(path) << "before\n";
    host::PrinterDestination lpt(0);
    lpt.route_to(path.c_str());
    EXPECT_EQ(lpt.status(), bits::ready);
    for (char c : std::string("\n\xAF\r\n")) EXPECT_EQ(lpt.print(static_cast<std::uint8_t>(c)), bits::ready);
    EXPECT_EQ(contents(path), "before\n\n\xAF\r\n");
    EXPECT_STREQ(lpt.failure(), "");
}

TEST(PrinterDestination, NamedFileIsCreated) {
    TempDir dir;
    std::string path = dir.file("new.txt");
    host::PrinterDestination named(1);
    named.route_to(path.c_str());
    EXPECT_EQ(named.print('x'), bits::ready);
    EXPECT_EQ(contents(path), "x");
}

TEST(PrinterDestination, FullPipeIsBusyAndTakesBytesOnceRead) {
    TempDir dir;
    Fifo fifo(dir);
    fifo.fill();
    host::PrinterDestination lpt(0);
    lpt.route_to(fifo.path.c_str());
    EXPECT_EQ(lpt.status(), bits::selected);
    EXPECT_EQ(lpt.print('x'), std::nullopt);  // not taken: the BIOS waits for it
    std::vector<char> drained(1 << 17);
    ASSERT_GT(::read(fifo.reader.get(), drained.data(), drained.size()), 0);
    EXPECT_EQ(lpt.status(), bits::ready);
    EXPECT_EQ(lpt.print('x'), bits::ready);
    EXPECT_STREQ(lpt.failure(), "");
}

// Shown once, so that the next listing tries again.
TEST(PrinterDestination, WriteFailureIsTheStatusOfOneRead) {
    host::PrinterDestination lpt(0);
    lpt.route_to("/dev/full");
    ASSERT_EQ(lpt.status(), bits::ready);
    const std::uint8_t out_of_paper = bits::ready | bits::out_of_paper;
    EXPECT_EQ(lpt.print('x'), out_of_paper);
    EXPECT_EQ(lpt.status(), out_of_paper);
    EXPECT_EQ(lpt.status(), bits::ready);
    EXPECT_EQ(lpt.print('y'), out_of_paper);
    EXPECT_EQ(lpt.status(), out_of_paper);
}

// The listing writes over the calculator on its own terminal, whatever the name.
TEST(PrinterDestination, BytesOnTheWatchedTerminalAskForAWholeRedraw) {
    host_testing::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    TempDir dir;
    const std::string terminal = ::ttyname(pty.terminal());
    const std::string file = dir.file("listing.txt");
    struct Case { std::string path; int redraws; };
    const Case cases[] = {{terminal, 2}, {"/proc/self/fd/" + std::to_string(pty.terminal()), 2}, {file, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        int redraws = 0;
        host::PrinterDestination lpt(0);
        lpt.route_to(c.path.c_str());
        lpt.watch_terminal(pty.terminal(), [](void* count) { ++*static_cast<int*>(count); }, &redraws);
        EXPECT_EQ(lpt.print('o'), bits::ready);
        EXPECT_EQ(lpt.print('k'), bits::ready);
        EXPECT_EQ(redraws, c.redraws);
    }
    EXPECT_EQ(pty.output(), "okok");
}

// ALT-G on a destination that fails: the message line at once, the reason kept for
// standard error, and the calculator taking keys afterwards.
TEST(PrinterDestination, EachFailureReachesTheMessageLine) {
    std::signal(SIGPIPE, SIG_IGN);  // as the program does: a reader gone is EPIPE
    struct Scene {
        TempDir dir;
        Fifo fifo{dir};
        host::PrinterDestination lpt{0};
    };
    struct Case {
        const char* what;
        void (*prepare)(Scene&);
        const char* message;
        std::string reason;  // how failure() ends; empty: no failure
    };
    const bool root = ::geteuid() == 0;  // only root may open /proc/version to write
    const Case cases[] = {
        {"a FIFO whose reader has left",
         [](Scene& s) {
             s.lpt.route_to(s.fifo.path.c_str());
             ASSERT_EQ(s.lpt.status(), bits::ready);  // opened while the reader was there
             s.fifo.reader = host::Fd();
         },
         "PRINTER IO ERROR", ": Broken pipe"},
        {"a full FIFO nobody reads",
         [](Scene& s) {
             s.fifo.fill();
             s.lpt.route_to(s.fifo.path.c_str());
         },
         "PRINTER TIME-OUT ERROR", ": it took no byte for 5 seconds (time-out)"},
        {"/dev/full", [](Scene& s) { s.lpt.route_to("/dev/full"); }, "PRINTER OUT OF PAPER",
         ": No space left on device"},
        {"/proc/version", [](Scene& s) { s.lpt.route_to("/proc/version"); },
         root ? "PRINTER IO ERROR" : "PRINTER NOT SELECTED",
         root ? ": Input/output error" : ": Permission denied"},
        {"a path longer than the system takes", [](Scene& s) { s.lpt.route_to(too_long_path(s.dir).c_str()); },
         "PRINTER NOT SELECTED", ": File name too long"},
        {"a missing folder", [](Scene& s) { s.lpt.route_to(s.dir.file("no/such/folder/out.txt").c_str()); },
         "PRINTER NOT SELECTED", ": No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        c.prepare(scene);
        float_testing::FloatRun run;
        run.pc().attach_printer(0, &scene.lpt);
        run.type("1+1\r");
        testing_support::script_keys(run.script(), "<alt-g>");
        run.ticks(100);  // more than the time-out
        EXPECT_EQ(run.message_line(), c.message);
        const std::string failure = scene.lpt.failure();
        if (c.reason.empty()) {
            EXPECT_EQ(failure, "");
        } else {
            EXPECT_TRUE(failure.starts_with("tallypop: cannot ")) << failure;
            EXPECT_TRUE(failure.ends_with(c.reason)) << failure;
        }
        run.type("2*3\r");
        EXPECT_EQ(run.answer(), "6");
        EXPECT_EQ(run.message_line(), "");
    }
}

TEST(PrinterDestination, PathTooLongOpensNothing) {
    TempDir dir;
    host::PrinterDestination lpt(0);
    lpt.route_to(too_long_path(dir).c_str());
    EXPECT_EQ(lpt.print('x'), 0);
    EXPECT_EQ(::access(dir.file("out").c_str(), F_OK), -1);
    EXPECT_EQ(::access(dir.file("out.txt").c_str(), F_OK), -1);
}

}  // namespace
