// Ending, writing again and dropping unfinished output.
#include "host/relay/unfinished_output.hpp"

#include <algorithm>

#include "vt/control_bytes.hpp"

namespace host {

namespace {
constexpr std::string_view cancel = "\x18";
constexpr std::string_view string_terminator = "\x1b\\";
}  // namespace

std::size_t unfinished_utf8_tail(std::span<const std::uint8_t> bytes) {
    const std::size_t size = bytes.size();
    for (std::size_t back = 1; back <= std::min<std::size_t>(size, 4); ++back) {
        const std::uint8_t b = bytes[size - back];
        if ((b & 0xC0) == 0x80) continue;  // a continuation: its lead is further back
        const std::size_t length = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xC2 && b <= 0xDF ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

std::string_view UnfinishedOutput::end(const vt::ScreenModel& model) {
    const vt::Pending p = model.pending();
    if (p.state == vt::ParserState::Ground) return {};
    m_osc = p.state == vt::ParserState::OscString;
    m_cancel_ends = !(p.state == vt::ParserState::DcsPassthrough && model.dialect().string_data_takes_cancel);
    if (!p.whole) {
        // Too long to write again: what comes of it from now on is dropped.
        m_dropping = true;
    } else {
        m_prefix_size = std::min(p.prefix.size(), m_prefix.size());
        std::copy_n(p.prefix.data(), m_prefix_size, m_prefix.data());
        m_replay_waits = true;
    }
    return vt::in_string(p.state) ? string_terminator : cancel;
}

std::span<const std::uint8_t> UnfinishedOutput::take_replay() {
    if (!m_replay_waits) return {};
    m_replay_waits = false;
    return {m_prefix.data(), m_prefix_size};
}

// The string ends at ST, at CAN or SUB (but in a DCS's data where the terminal
// takes them as data), at BEL for an OSC (all dropped with it), or
// just before an ESC that begins another sequence, which is the program's again.
// An ESC that ends the piece is not taken: what follows it decides.
std::size_t UnfinishedOutput::drop(std::span<const std::uint8_t> bytes) {
    using vt::bel, vt::can, vt::esc, vt::sub;
    if (!m_dropping) return 0;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        const std::uint8_t b = bytes[k];
        if (b == esc) {
            if (k + 1 == bytes.size()) return k;
            m_dropping = false;
            return bytes[k + 1] == '\\' ? k + 2 : k;
        }
        if (((b == can || b == sub) && m_cancel_ends) || (m_osc && b == bel)) {
            m_dropping = false;
            return k + 1;
        }
    }
    return bytes.size();
}

}  // namespace host
