// Why the terminal's socket cannot be used, as one line for standard error:
// "socket directory /tmp/tallypop-1000 is a symlink", "cannot bind socket ...: ...".
#pragma once

#include "pc/fixed_text.hpp"

namespace host {

struct SocketFailure {
    FixedText<255> text;
};

// A failure in printf style; the text is cut where it does not fit.
SocketFailure socket_failure(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "tallypop: <text>" on standard error.
void report_failure(const SocketFailure& failure);

}  // namespace host
