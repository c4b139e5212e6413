// The timer's tick, INT 1Ch every 55 ms, by one rule for every wait: armed only
// inside a wait of the machine that wants ticks (a tick wait runs, or the wait
// reads the tick count), so an idle loop, and a resident copy's relay between
// pop-ups, never wakes for it; ticks that pass unwatched are only counted, so the
// BIOS tick count follows the clock.
#pragma once
#include <cstdint>

#include "host/loop/event_loop.hpp"
#include "host/loop/monotonic_clock.hpp"
#include "pc/machine.hpp"

namespace host {

inline constexpr int tick_period_ms = 55;

class TickTimer final : public LoopSource {
public:
    TickTimer() : m_next_tick_ns(now_ns() + period_ns) {}

    // Held by a wait of the machine while it runs passes of the loop.
    class Waiting {
    public:
        explicit Waiting(TickTimer& timer) : m_timer(timer) { ++m_timer.m_waits; }
        ~Waiting() { --m_timer.m_waits; }
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;

    private:
        TickTimer& m_timer;
    };

    // Raises the ticks due (or counts them, while none are wanted); true when INT
    // 1Ch was raised. Called by the machine's waits, between their other events.
    bool raise_due(pc::Machine& pc);

    // The tick wakes the loop; the wait that runs the pass raises it. A pass
    // outside the machine's waits (a resident copy's, between pop-ups) counts the
    // ticks due, first of all its sources: a wait that begins in it (a print from
    // a key) then counts only its own time as passed.
    LoopWatch watch(const pc::Machine&) const override { return {}; }
    std::int64_t deadline_ns(const pc::Machine& pc) const override {
        return m_waits > 0 && pc.ticks_wanted() ? m_next_tick_ns : no_deadline;
    }
    void dispatch(pc::Machine& pc, short) override {
        if (m_waits == 0) count_due(pc);
    }

private:
    void count_due(pc::Machine& pc);

    static constexpr std::int64_t period_ns = tick_period_ms * ns_per_ms;
    // After the process was stopped a while, the ticks missed are not all raised
    // at once: past these the rest are only counted.
    static constexpr std::int64_t max_ticks_at_once = 18;

    // The ticks due now, moving the next one past now.
    std::int64_t take_due();

    std::int64_t m_next_tick_ns;
    int m_waits = 0;
    bool m_raising = false;  // the last check wanted ticks raised
};

}  // namespace host
