// The tick's one rule: ticks raised only inside a wait that wants them, and the
// tick count kept with the clock by passes outside the machine's waits, so that a
// wait that begins after a long quiet time (a print from a key in a pop-up) counts
// only its own time as passed.
#include "host/loop/tick_timer.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "host/null_source.hpp"
#include "pc/machine.hpp"

namespace {

std::uint16_t tick_count(const pc::Machine& pc) { return pc.read_word(pc::bios_data_segment, pc::tick_count_offset); }

void let_ticks_pass(int ticks) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ticks * host::tick_period_ms + 5));
}

TEST(TickTimer, ArmedOnlyInsideAWaitThatWantsTicks) {
    host_testing::NullSource none;
    pc::Machine pc(none, 80);
    host::TickTimer ticks;
    pc.begin_tick_wait();
    EXPECT_EQ(ticks.deadline_ns(pc), host::no_deadline);  // outside any wait
    {
        host::TickTimer::Waiting waiting(ticks);
        EXPECT_NE(ticks.deadline_ns(pc), host::no_deadline);
        pc.end_tick_wait();
        EXPECT_EQ(ticks.deadline_ns(pc), host::no_deadline);  // a wait that wants none
    }
}

TEST(TickTimer, PassesOutsideWaitsKeepTheCountWithTheClock) {
    host_testing::NullSource none;
    pc::Machine pc(none, 80);
    host::TickTimer ticks;
    let_ticks_pass(3);
    ticks.dispatch(pc, 0);  // a pass between waits
    const std::uint16_t at_start = tick_count(pc);
    EXPECT_GE(at_start, 3);
    // A wait begins now: what passed before it is not counted again as its own.
    host::TickTimer::Waiting waiting(ticks);
    pc.begin_tick_wait();
    ticks.raise_due(pc);
    EXPECT_LE(tick_count(pc) - at_start, 1);
    pc.end_tick_wait();
}

}  // namespace
