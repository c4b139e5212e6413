// Reading ESCDELAY.
#include "host/terminal/escape_delay.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace host {

namespace {
constexpr long longest_delay_ms = 10000;
}

EscapeDelays escape_delays_from(const char* escdelay) {
    EscapeDelays delays;
    if (escdelay == nullptr || *escdelay == '\0') return delays;
    char* end = nullptr;
    // strtol reports an out-of-range number only by setting errno and leaves it alone on success,
    // so an older error would reject a good value.
    errno = 0;
    long ms = std::strtol(escdelay, &end, 10);
    if (errno != 0 || *end != '\0' || ms < 0 || ms > longest_delay_ms) return delays;
    delays.window_ms = static_cast<int>(ms);
    // Only ever shortens the relay's wait: 5 gives 5 and 5, 500 gives 500 and 10.
    delays.relay_ms = static_cast<int>(std::min<long>(ms, relay_escape_delay_ms));
    return delays;
}

}  // namespace host
