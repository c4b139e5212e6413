#include "pc/testing/scripted_source.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "pc/us_keyboard.hpp"

namespace pc::testing {

void ScriptedSource::type_character(char c) {
    auto press = key_for_character(c);
    if (!press) {
        ADD_FAILURE() << "no key types the character " << ::testing::PrintToString(c);
        return;
    }
    if (press->shifted) key(left_shift_make);
    key(press->make);
    key(static_cast<std::uint8_t>(press->make | break_bit));
    if (press->shifted) key(left_shift_make | break_bit);
}

// While the keyboard is masked its scan codes stay where they are, in order, and
// the first tick or action after them comes.
bool ScriptedSource::wait_event(Machine& pc) {
    auto next = m_events.begin();
    if (pc.keyboard_masked()) {
        next = std::find_if(next, m_events.end(), [](const Event& e) { return e.kind != Kind::Key; });
    }
    if (next == m_events.end()) return false;
    Event e = std::move(*next);
    m_events.erase(next);
    switch (e.kind) {
    case Kind::Key: pc.key_event(e.scan_code); break;
    case Kind::Tick: pc.timer_tick(); break;
    case Kind::Action: e.fn(pc); break;
    }
    return true;
}

}  // namespace pc::testing
