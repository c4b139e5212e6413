// The host services of one TALLYPOP process: its multiplex calls and frees go
// to the resident copy of its terminal over the socket; keeping resident starts
// the relay; once the relay runs, video calls hand the program's output on.
#pragma once
#include <cstdint>
#include <span>

#include "pc/host_services.hpp"

namespace host {

class ResidentRelay;

class ResidencyLink : public pc::HostServices {
public:
    void video_output(pc::Registers& regs) override;
    bool store_keystroke(const pc::Keystroke& keystroke) override;
    void multiplex(pc::Registers& regs) override;
    void keep_resident(std::uint16_t paragraphs) override;
    void free_block(std::uint16_t segment) override;
    void copy_to_clipboard(const char* text) override;
    bool pick_number(pc::Machine& pc, const pc::NumberPick& pick, pc::PickedNumber& text) override;

    // Where a foreground run's clipboard sequence goes: the terminal.
    explicit ResidencyLink(int output_fd = -1) : m_output_fd(output_fd) {}

    // The program asked to stay resident (INT 21h 31h).
    bool stays_resident() const { return m_stays_resident; }
    // Terminal input the start-up read and raised no key from (what came after the
    // key that ended the installed window): the relay takes it first.
    void hand_over_input(std::span<const std::uint8_t> bytes) { m_handed_over = bytes; }
    // From now on this process is the resident copy, relaying through `relay`,
    // until detach() (the relay has ended).
    void attach(ResidentRelay* relay);
    void detach() { m_relay = nullptr; }

private:
    int m_output_fd;
    ResidentRelay* m_relay = nullptr;
    std::span<const std::uint8_t> m_handed_over;
    bool m_stays_resident = false;
};

}  // namespace host
