// A printer port on the host: bytes appended to a file or device, and each way a
// destination fails read as the PC's status bits.
#include "host/printer_destination.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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

TEST(PrinterDestination, NamedFileIsCreatedButAMissingDeviceIsNot) {
    TempDir dir;
    std::string path = dir.file("new.txt");
    host::PrinterDestination named(1);
    named.route_to(path.c_str());
    EXPECT_EQ(named.print('x'), bits::ready);
    EXPECT_EQ(contents(path), "x");
}

TEST(PrinterDestination, DestinationThatCannotBeOpenedIsNotSelected) {
    TempDir dir;
    std::string path = dir.file("no/such/folder/out.txt");
    host::PrinterDestination lpt(0);
    lpt.route_to(path.c_str());
    std::uint8_t status = lpt.status();
    EXPECT_EQ(status & bits::selected, 0);
    EXPECT_EQ(status & bits::time_out, 0);
    EXPECT_EQ(std::string(lpt.failure()),
              "tallypop: cannot open printer " + path + ": No such file or directory");
}

TEST(PrinterDestination, FullDiskIsOutOfPaper) {
    host::PrinterDestination lpt(0);
    lpt.route_to("/dev/full");
    ASSERT_EQ(lpt.status(), bits::ready);
    EXPECT_EQ(lpt.print('x'), bits::selected | bits::out_of_paper);
}

TEST(PrinterDestination, DeviceThatTakesNoMoreBytesTimesOut) {
    TempDir dir;
    std::string path = dir.file("fifo");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);  // open, but never reading
    ASSERT_GE(reader, 0);
    host::PrinterDestination lpt(0, 20);
    lpt.route_to(path.c_str());
    std::uint8_t status = bits::ready;
    int printed = 0;
    while (status == bits::ready && printed < 1 << 20) {
        status = lpt.print('x');
        ++printed;
    }
    EXPECT_EQ(status, bits::selected | bits::time_out);
    ::close(reader);
}

}  // namespace
