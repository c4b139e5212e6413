// Formatting and reporting the socket's failures.
#include "host/socket/socket_failure.hpp"

#include <cstdarg>
#include <cstdio>

namespace host {

SocketFailure socket_failure(const char* format, ...) {
    char line[FixedText<255>::capacity + 1];
    std::va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    SocketFailure failure;
    failure.text.assign(line);
    return failure;
}

void report_failure(const SocketFailure& failure) {
    std::fprintf(stderr, "tallypop: %s\n", failure.text.c_str());
}

}  // namespace host
