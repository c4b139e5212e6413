// A test's event source: scan codes, timer ticks and actions in the order scripted;
// while the keyboard interrupt is masked the scan codes wait. A wait the script
// cannot satisfy ends with false, so a test fails instead of hanging.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>

#include "pc/machine.hpp"

namespace pc::testing {

class ScriptedSource : public EventSource {
public:
    void key(std::uint8_t scan_code) { m_events.push_back({Kind::Key, scan_code, {}}); }
    // The make and break codes that type c on a US keyboard, shifts included; a
    // character no key types fails the test and scripts nothing.
    void type_character(char c);
    void press_alt() { key(0x38); }
    void release_alt() { key(0xB8); }
    void ticks(int count) {
        for (int i = 0; i < count; ++i) m_events.push_back({Kind::Tick, 0, {}});
    }
    void action(std::function<void(Machine&)> fn) { m_events.push_back({Kind::Action, 0, std::move(fn)}); }
    bool empty() const { return m_events.empty(); }
    std::size_t pending() const { return m_events.size(); }

    bool wait_event(Machine& pc) override;
    void poll_events(Machine&) override {}

private:
    enum class Kind { Key, Tick, Action };
    struct Event {
        Kind kind;
        std::uint8_t scan_code;
        std::function<void(Machine&)> fn;
    };
    std::deque<Event> m_events;
};

}  // namespace pc::testing
