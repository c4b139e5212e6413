// An event source with no events, for a machine that is only drawn on.
#pragma once
#include "pc/machine.hpp"

namespace host_testing {

class NullSource : public pc::EventSource {
public:
    bool wait_event(pc::Machine&) override { return false; }
    void poll_events(pc::Machine&) override {}
};

}  // namespace host_testing
