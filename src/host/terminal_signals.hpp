// The signals that must not leave the terminal raw, and the window-size signal
// turned into a readable pipe for the event loop.
#pragma once
#include <optional>

#include "host/fd.hpp"
#include "host/system_failure.hpp"

namespace host {

// SIGINT, SIGTERM, SIGHUP: restore the terminal, exit with 128 + the signal.
// SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT: restore the terminal, then the
// signal's default action (a core dump where the system keeps them).
std::optional<SystemFailure> install_signal_handlers();

// The self-pipe a SIGWINCH writes a byte to; readable after a resize.
class ResizePipe {
public:
    ResizePipe() = default;
    ResizePipe(const ResizePipe&) = delete;
    ResizePipe& operator=(const ResizePipe&) = delete;
    ~ResizePipe();

    std::optional<SystemFailure> open();
    int read_fd() const { return m_read.get(); }
    // Empties the pipe: any number of resizes since the last look is one.
    void drain();

private:
    Fd m_read;
    Fd m_write;
};

}  // namespace host
