// The program's output where a window opens in the middle of it. A sequence or
// string the terminal has part of is ended there without effect and its bytes so
// far written again once the window has closed, so that what the program writes
// next completes it as if no window had been there. A string too long to keep is
// aborted and the rest of it dropped up to its end. The last bytes of a UTF-8
// character split across two reads wait for the rest, so that the terminal is
// never left inside one. The model is told all the terminal is told, so that the
// two agree.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "vt/screen_model.hpp"

namespace host {

// How many bytes at the end of `bytes` begin a UTF-8 character not yet whole.
std::size_t unfinished_utf8_tail(std::span<const std::uint8_t> bytes);

class UnfinishedOutput {
public:
    // A hot key waits a while for a string too long to be written again.
    static constexpr int long_string_wait_ms = 200;

    // Whether a window opening now would have to abort a string it cannot write again.
    static bool in_long_string(const vt::ScreenModel& model) {
        const vt::Pending p = model.pending();
        return vt::in_string(p.state) && !p.whole;
    }

    // A window opens: the bytes that end what is pending in the terminal and the
    // model alike (CAN for a control sequence, ST for a string); empty at ground.
    // What is pending is kept for later.
    std::string_view end(const vt::ScreenModel& model);
    // The window has closed: the bytes that go to the terminal and the model again
    // (none for an aborted string).
    std::span<const std::uint8_t> take_replay();
    // From the abort of a string on, while the rest of it comes: how many of
    // `bytes` are still the string's, to reach neither the terminal nor the model.
    // While dropping() is still true, the bytes not taken wait for more.
    std::size_t drop(std::span<const std::uint8_t> bytes);
    bool dropping() const { return m_dropping; }

private:
    std::array<std::uint8_t, vt::Parser::max_prefix> m_prefix;  // only the first m_prefix_size are read
    std::size_t m_prefix_size = 0;
    bool m_replay_waits = false;
    bool m_dropping = false;
    bool m_osc = false;       // the aborted string is an OSC, which BEL ends too
    bool m_cancel_ends = true;  // CAN and SUB end it
};

}  // namespace host
