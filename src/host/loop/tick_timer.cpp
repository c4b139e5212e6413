#include "host/loop/tick_timer.hpp"

#include <algorithm>

namespace host {

std::int64_t TickTimer::take_due() {
    const std::int64_t now = now_ns();
    if (now < m_next_tick_ns) return 0;
    const std::int64_t due = (now - m_next_tick_ns) / period_ns + 1;
    m_next_tick_ns += due * period_ns;
    return due;
}

void TickTimer::count_due(pc::Machine& pc) {
    m_raising = false;
    if (const std::int64_t due = take_due()) pc.count_ticks(static_cast<std::uint16_t>(due));
}

// Ticks that came due while nobody wanted them are only counted; from the first
// check that wants them they are raised.
bool TickTimer::raise_due(pc::Machine& pc) {
    const bool was_raising = m_raising;
    m_raising = pc.ticks_wanted();
    const std::int64_t due = take_due();
    if (due == 0) return false;
    if (!was_raising || !m_raising) {
        pc.count_ticks(static_cast<std::uint16_t>(due));
        return false;
    }
    const std::int64_t raised = std::min(due, max_ticks_at_once);
    for (std::int64_t i = 0; i < raised; ++i) pc.timer_tick();
    pc.count_ticks(static_cast<std::uint16_t>(due - raised));
    return true;
}

}  // namespace host
