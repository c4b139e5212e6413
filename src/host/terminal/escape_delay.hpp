// How long a lone ESC waits for the rest of a key, by the ncurses convention: the
// ESCDELAY variable in milliseconds. In a calculator window it defaults to 100 ms,
// so that over ssh an ESC and its key that come apart do not end the run; with a
// resident copy's window closed it is at most 10 ms, so that a vim user's ESC is
// not held up.
#pragma once

namespace host {

inline constexpr int window_escape_delay_ms = 100;
inline constexpr int relay_escape_delay_ms = 10;

struct EscapeDelays {
    int window_ms = window_escape_delay_ms;
    int relay_ms = relay_escape_delay_ms;
};

// From the text of ESCDELAY (null when unset); a text that is no number of 0 to
// 10000 milliseconds leaves the defaults.
EscapeDelays escape_delays_from(const char* escdelay);

}  // namespace host
