// ESCDELAY: the window's delay as given, the relay's at most 10 ms, nonsense ignored.
#include "host/terminal/escape_delay.hpp"

#include <gtest/gtest.h>

namespace {

struct Case {
    // Null stands for a variable that is not set.
    const char* escdelay;
    int window_ms;
    int relay_ms;
};

// Rejected text gives the default 100 and 10; "99999" is rejected too, not clamped. "25" shows the
// relay's cap, "5" a value below it that both delays take.
constexpr Case cases[] = {
    {nullptr, 100, 10}, {"", 100, 10},    {"25", 25, 10},     {"5", 5, 5},        {"0", 0, 0},
    {"500", 500, 10},   {"abc", 100, 10}, {"20ms", 100, 10},  {"-5", 100, 10},    {"99999", 100, 10},
};

TEST(EscapeDelay, FollowsEscdelayWithTheRelayKeptShort) {
    for (const Case& c : cases) {
        // The trace needs a string even for the null case.
        SCOPED_TRACE(c.escdelay ? c.escdelay : "unset");
        host::EscapeDelays d = host::escape_delays_from(c.escdelay);
        EXPECT_EQ(d.window_ms, c.window_ms);
        EXPECT_EQ(d.relay_ms, c.relay_ms);
    }
}

}  // namespace
