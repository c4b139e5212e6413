// A host for tests whose program's screen holds one number to pick: it answers
// every pick with that text (or with none, as a cancelled pick) and keeps the
// last pick it was asked for.
#pragma once
#include <optional>
#include <string>

#include "pc/host_services.hpp"

namespace pc::testing {

class PickingHost : public HostServices {
public:
    explicit PickingHost(std::optional<std::string> number) : m_number(std::move(number)) {}

    bool pick_number(Machine&, const NumberPick& pick, PickedNumber& text) override {
        m_last_pick = pick;
        ++m_picks;
        if (!m_number) return false;
        text.assign(*m_number);
        return true;
    }
    const NumberPick& last_pick() const { return m_last_pick; }
    int picks() const { return m_picks; }

private:
    std::optional<std::string> m_number;
    NumberPick m_last_pick;
    int m_picks = 0;
};

}  // namespace pc::testing
