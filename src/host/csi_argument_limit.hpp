// What of a program's output libvterm may be given: its parser writes past the end
// of its argument array when a control sequence (CSI) has more than 16 arguments,
// and so a sequence keeps its first 16 here, with its intermediates and final byte.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace host {

class CsiArgumentLimit {
public:
    // 9Bh opens a sequence as ESC [ does where the output is not UTF-8.
    explicit CsiArgumentLimit(bool utf8) : m_utf8(utf8) {}

    // Whether libvterm may have this byte, the next of the output; false for the
    // separators and digits past the 16th argument.
    bool keep(std::uint8_t b) {
        constexpr std::uint8_t esc = 0x1B, cancel = 0x18, substitute = 0x1A, csi = 0x9B;
        if (b == esc) {
            m_state = State::Escape;
            return true;
        }
        switch (m_state) {
        case State::Text:
            if (b == csi && !m_utf8) start_sequence();
            return true;
        case State::Escape:
            if (b >= 0x20) m_state = State::Text;  // a control acts inside an escape
            if (b == '[') start_sequence();
            return true;
        case State::Sequence:
            if (b == cancel || b == substitute || (b >= 0x40 && b <= 0x7E)) m_state = State::Text;
            if (b < 0x30 || b > 0x3F) return true;
            if (b == ';' || b == ':') m_dropping = m_dropping || ++m_separators >= max_arguments;
            return !m_dropping;
        }
        return true;
    }

private:
    static constexpr int max_arguments = 16;
    enum class State : std::uint8_t { Text, Escape, Sequence };
    void start_sequence() {
        m_state = State::Sequence;
        m_separators = 0;
        m_dropping = false;
    }

    bool m_utf8;
    State m_state = State::Text;
    int m_separators = 0;
    bool m_dropping = false;
};

// Hands write() the runs of the output that libvterm may have, in order.
template <class Write>
void write_within_limit(CsiArgumentLimit& limit, std::span<const std::uint8_t> bytes, Write write) {
    std::size_t run = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (limit.keep(bytes[i])) continue;
        write(bytes.subspan(run, i - run));
        run = i + 1;
    }
    write(bytes.subspan(run));
}

}  // namespace host
