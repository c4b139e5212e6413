// The user's shell in a new pseudo-terminal: started with the terminal's mode and
// size, its own session and controlling terminal; the master side stays here.
#pragma once
#include <optional>
#include <sys/types.h>
#include <termios.h>

#include "host/fd.hpp"
#include "host/system_failure.hpp"
#include "host/terminal_size.hpp"

namespace host {

// $SHELL if it is set, else the login shell of the user's passwd entry, else /bin/sh.
// The text lives in the environment or the passwd entry.
const char* user_shell();

class PtyChild {
public:
    PtyChild() = default;
    PtyChild(const PtyChild&) = delete;
    PtyChild& operator=(const PtyChild&) = delete;

    // Starts `program` on a new pty with `mode` and `size`, with `arguments` (argv
    // after argv[0], ended by nullptr; none when null). A program that cannot be run
    // fails here, with the reason exec gave.
    std::optional<SystemFailure> start(const char* program, const termios& mode, TerminalSize size,
                                       const char* const* arguments = nullptr);

    int master() const { return m_master.get(); }
    pid_t pid() const { return m_pid; }
    dev_t terminal_device() const { return m_device; }
    // The shell's terminal changes size; the kernel tells its foreground job.
    void resize(TerminalSize size) const;
    // Closes the master: the kernel hangs up the shell's terminal.
    void hang_up() { m_master = Fd(); }
    // Takes the shell's exit status if it has ended (waits for it with `wait`);
    // true once it has.
    bool reap(bool wait = false);
    bool ended() const { return m_status >= 0; }
    // Its status as waitpid gives it, once ended.
    int status() const { return m_status; }

private:
    Fd m_master;
    pid_t m_pid = -1;
    int m_status = -1;
    dev_t m_device = 0;
};

}  // namespace host
