// Whether a wait wants its ticks raised, and the ticks counted without INT 1Ch.
#include <gtest/gtest.h>

#include <vector>

#include "pc/machine.hpp"

namespace {

// Notes, at each wait, whether the machine wants ticks; ends after `waits` waits.
struct WantLog : pc::EventSource {
    int waits = 2;
    std::vector<bool> wanted;
    bool wait_event(pc::Machine& pc) override {
        wanted.push_back(pc.ticks_wanted());
        return --waits > 0;
    }
    void poll_events(pc::Machine&) override {}
};

std::uint16_t tick_count(const pc::Machine& pc) { return pc.read_word(pc::bios_data_segment, pc::tick_count_offset); }

TEST(TickAccounting, OnlyWaitsThatCountTicksWantThem) {
    struct Case {
        const char* what;
        bool tick_wait;
        bool check_reads_ticks;
        bool wanted;
    };
    const Case cases[] = {
        {"a key wait", false, false, false},
        {"a check that reads the tick count", false, true, true},
        {"a tick wait", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WantLog log;
        pc::Machine machine{log, 80};
        static_cast<void>(tick_count(machine));  // a read before the wait is no part of it
        if (c.tick_wait) machine.begin_tick_wait();
        machine.run_until([&] { return c.check_reads_ticks && tick_count(machine) > 100; });
        if (c.tick_wait) machine.end_tick_wait();
        EXPECT_EQ(log.wanted, (std::vector<bool>{c.wanted, c.wanted}));
    }
}

// Counted ticks move the tick count as raised ones do, past FFFFh too, but reach
// no INT 1Ch handler.
TEST(TickAccounting, CountedTicksRaiseNoInterrupt) {
    WantLog log;
    pc::Machine machine{log, 80};
    int raised = 0;
    machine.set_vector(0x1C, {[](pc::Machine&, pc::Registers&, void* self) { ++*static_cast<int*>(self); }, &raised});
    machine.write_word(pc::bios_data_segment, pc::tick_count_offset, 0xFFFE);
    machine.count_ticks(3);
    EXPECT_EQ(tick_count(machine), 0x0001);
    machine.timer_tick();
    EXPECT_EQ(tick_count(machine), 0x0002);
    EXPECT_EQ(raised, 1);
}

}  // namespace
