// Reading the controlling terminal's device number from /proc/self/stat, and
// opening the terminal.
#include "host/terminal/controlling_terminal.hpp"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <fcntl.h>
#include <limits>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "host/fd.hpp"

namespace host {

namespace {

// Fields after the command name: state, parent, process group, session, terminal.
constexpr int terminal_field = 5;

// The kernel's encoding of the terminal: minor in bits 31..20 and 7..0, major in 19..8.
dev_t decode_terminal(std::uint32_t encoded) {
    unsigned major_number = (encoded >> 8) & 0xFFF;
    unsigned minor_number = (encoded & 0xFF) | ((encoded >> 12) & 0xFFF00);
    return makedev(major_number, minor_number);
}

}  // namespace

std::optional<dev_t> stat_line_terminal(std::string_view stat_line) {
    // The name is the only field that can hold ')', and the last field to hold one.
    std::size_t name_end = stat_line.rfind(')');
    if (name_end == std::string_view::npos) return std::nullopt;
    std::string_view rest = stat_line.substr(name_end + 1);
    for (int field = 1;; ++field) {
        if (rest.empty() || rest[0] != ' ') return std::nullopt;
        rest.remove_prefix(1);
        std::string_view token = rest.substr(0, rest.find_first_of(" \n"));
        rest.remove_prefix(token.size());
        if (token.empty()) return std::nullopt;
        if (field < terminal_field) continue;
        std::int64_t value = 0;
        auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
        if (error != std::errc() || end != token.data() + token.size()) return std::nullopt;
        // Printed as a signed int: a large minor shows as a negative number.
        if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
        return decode_terminal(static_cast<std::uint32_t>(value));
    }
}

bool controlling_terminal(dev_t& out) {
    int fd;
    do {
        fd = ::open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    Fd stat_file(fd);
    if (!stat_file.valid()) return false;
    // The terminal comes early in the line; what a full buffer cuts off is not needed.
    char line[1024];
    std::size_t length = 0;
    while (length < sizeof line) {
        ssize_t n = ::read(stat_file.get(), line + length, sizeof line - length);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        length += static_cast<std::size_t>(n);
    }
    auto terminal = stat_line_terminal({line, length});
    if (!terminal || *terminal == 0) return false;
    out = *terminal;
    return true;
}

Fd open_controlling_terminal() {
    int fd;
    do {
        fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return Fd(fd);
}

}  // namespace host
