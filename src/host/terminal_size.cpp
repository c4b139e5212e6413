// The window size of a terminal, from TIOCGWINSZ.
#include "host/terminal_size.hpp"

#include <cerrno>
#include <sys/ioctl.h>

namespace host {

std::optional<TerminalSize> read_terminal_size(int fd, SystemFailure& failure) {
    winsize size{};
    int result;
    do {
        result = ::ioctl(fd, TIOCGWINSZ, &size);
    } while (result < 0 && errno == EINTR);
    if (result < 0) {
        failure = {"read the size of", "the terminal", errno};
        return std::nullopt;
    }
    return TerminalSize{size.ws_col, size.ws_row};
}

}  // namespace host
