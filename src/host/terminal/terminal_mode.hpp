// The terminal's mode while TALLYPOP runs: raw input that still raises Ctrl-C and
// Ctrl-\ as signals, the alternate screen, the cursor hidden, the keypad numeric,
// no mouse reports, bracketed paste. All of it is put back on destruction, or by
// restore_terminal_now() from a signal handler.
#pragma once
#include <optional>
#include <termios.h>

#include "host/system_failure.hpp"

namespace host {

// One at a time: the saved mode is where a signal handler can reach it.
class TerminalMode {
public:
    TerminalMode(int input_fd, int output_fd) : m_input_fd(input_fd), m_output_fd(output_fd) {}
    TerminalMode(const TerminalMode&) = delete;
    TerminalMode& operator=(const TerminalMode&) = delete;
    ~TerminalMode() { restore(); }

    std::optional<SystemFailure> enter();
    // From the calculator's screen to a relay's: the normal screen cleared, the
    // cursor shown, every byte raw, output that does not block the loop.
    std::optional<SystemFailure> enter_relay();
    // Whether the restore has to leave the alternate screen the program is on.
    static void set_program_on_alternate_screen(bool on);
    // The mode found at the start: the mode the shell's pty starts in.
    const termios& saved_mode() const;
    // Puts the saved mode and the normal screen back; nothing when already done.
    std::optional<SystemFailure> restore();

private:
    int m_input_fd;
    int m_output_fd;
};

// Async-signal-safe: the saved mode and the normal screen, visible cursor and
// plain colours back, once; later calls do nothing. False when a call failed.
bool restore_terminal_now();

// Async-signal-safe, for a stop: the terminal put back as restore_terminal_now()
// does, to be entered again by resume_terminal_now(). False in a relay, which
// never stops.
bool suspend_terminal_now();
// Async-signal-safe, for SIGCONT: raw mode and the screen's modes entered again,
// after a stop of ours or anyone's; nothing (false) in a relay or once restored.
bool resume_terminal_now();

// For a relay's loop after SIGCONT: its raw mode and non-blocking output again,
// which the shell that had the terminal during the stop will have changed; the
// relay redraws the screen itself. Nothing outside a relay or once restored.
std::optional<SystemFailure> resume_relay_mode();

}  // namespace host
