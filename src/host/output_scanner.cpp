// The output state machine: the states of a VT-style parser, reduced to what
// finding the ground state needs, with the parameters of CSI sequences kept.
#include "host/output_scanner.hpp"

#include <algorithm>
#include <array>

namespace host {

namespace {
constexpr std::uint8_t esc = 0x1B;
constexpr std::uint8_t cancel = 0x18;      // CAN and SUB end any sequence
constexpr std::uint8_t substitute = 0x1A;
constexpr std::uint8_t bel = 0x07;
constexpr std::uint8_t shift_out = 0x0E;
constexpr std::uint8_t shift_in = 0x0F;
constexpr std::uint8_t del = 0x7F;
constexpr int parameter_limit = 99999;

bool space_like(std::uint8_t b) { return b == '\r' || b == '\t' || b == 0x08 || b == bel; }

// The bytes that leave the ground state as it is: printable ASCII and CR, LF, TAB.
constexpr std::array<bool, 256> plain_ground_bytes = [] {
    std::array<bool, 256> t{};
    for (int b = 0x20; b < 0x7F; ++b) t[static_cast<std::size_t>(b)] = true;
    t['\r'] = t['\n'] = t['\t'] = true;
    return t;
}();

// The continuation bytes a byte from 80h on promises, as the terminal reads UTF-8.
int utf8_continuations(std::uint8_t lead) { return lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0; }

// A C0 control acts wherever it comes: SO and SI switch the character set in use.
OutputScanner::Mark act_on_control(std::uint8_t b, OutputScanner::Modes& modes) {
    if (b == shift_out || b == shift_in) modes.shift_out = b == shift_out;
    return space_like(b) ? OutputScanner::Mark::Glyph : OutputScanner::Mark::Other;
}
}  // namespace

void OutputScanner::reset() {
    m_full_scroll_region = true;
    m_modes = Modes{};
    m_synchronized_update = false;
}

void OutputScanner::set_modes(bool on) {
    std::size_t count = std::min(m_parameter_count + 1, max_parameters);
    for (std::size_t i = 0; i < count; ++i) {
        int mode = m_parameters[i];
        if (m_private == '?' && mode == 6) m_modes.origin = on;
        if (m_private == '?' && mode == 2026) m_synchronized_update = on;
        if (m_private == '?' && mode == 2004) m_modes.bracketed_paste = on;
        if (m_private == 0 && mode == 4) m_modes.insert = on;
    }
}

void OutputScanner::start_csi() {
    m_state = State::Csi;
    m_private = 0;
    m_intermediate = 0;
    m_parameter_count = 0;
    m_parameter_seen = false;
    m_parameters[0] = 0;
}

OutputScanner::Mark OutputScanner::end_csi(std::uint8_t final_byte) {
    m_state = State::Ground;
    std::size_t count = m_parameter_count + (m_parameter_seen || m_parameter_count > 0 ? 1 : 0);
    if ((final_byte == 'h' || final_byte == 'l') && m_intermediate == 0) set_modes(final_byte == 'h');
    if (m_intermediate == '!' && final_byte == 'p') {  // a soft reset
        bool full = m_full_scroll_region;
        reset();
        m_full_scroll_region = full;
    }
    if (m_private == 0 && m_intermediate == 0) {
        if (final_byte == 'm') {
            bool reset = count == 0 || m_parameters[0] == 0;
            return reset ? Mark::SgrReset : Mark::Sgr;
        }
        if (final_byte == 'r') {
            // As the terminal takes it: the end cut to the screen, and a region that
            // ends before it starts (or starts past the screen) is the whole screen.
            const int rows = m_rows > 0 ? m_rows : parameter_limit;
            int top = std::max(count >= 1 ? m_parameters[0] : 0, 1);
            int bottom = count >= 2 && m_parameters[1] > 0 ? std::min(m_parameters[1], rows) : rows;
            if (bottom < top) top = 1, bottom = rows;
            m_full_scroll_region = top == 1 && bottom == rows;
            m_modes.scroll_region_top = top;
        }
    }
    return Mark::Other;
}

OutputScanner::Mark OutputScanner::escape_byte(std::uint8_t b) {
    switch (b) {
    case '[': start_csi(); return Mark::Inside;
    case ']':
    case 'P':
    case '_':
    case '^':
    case 'X':
        m_state = State::String;
        m_string_ends_at_bel = b == ']';
        return Mark::Inside;
    case 'c':  // a full reset
        reset();
        m_state = State::Ground;
        return Mark::Other;
    default: break;
    }
    if (b >= 0x20 && b <= 0x2F) {
        m_state = State::EscapeIntermediate;
        m_intermediate = b;
        return Mark::Inside;
    }
    m_state = State::Ground;
    return Mark::Other;
}

// A digit or separator of a control sequence's parameters, taken; false for any
// other byte.
inline bool OutputScanner::parameter_byte(std::uint8_t b) {
    if (m_intermediate != 0) return false;
    if (b >= '0' && b <= '9') {
        if (m_parameter_count < max_parameters) {
            int& p = m_parameters[m_parameter_count];
            p = std::min(p * 10 + (b - '0'), parameter_limit);
        }
        m_parameter_seen = true;
        return true;
    }
    if (b == ';' || b == ':') {
        if (++m_parameter_count < max_parameters) m_parameters[m_parameter_count] = 0;
        return true;
    }
    return false;
}

OutputScanner::Mark OutputScanner::step(std::uint8_t b) {
    if ((b == cancel || b == substitute) && m_state != State::Ground) {
        m_state = State::Ground;
        return Mark::Other;
    }
    // Inside an escape or control sequence, as terminals parse one: ESC starts it
    // again, NUL and DEL are dropped, any other control acts and the sequence goes on.
    // So too after the ESC that may end a string.
    if (m_state == State::Escape || m_state == State::EscapeIntermediate || m_state == State::Csi ||
        m_state == State::StringEscape) {
        if (b == esc) {
            m_state = State::Escape;
            return Mark::Inside;
        }
        if (b == 0x00 || b == del) return Mark::Inside;
        if (b < 0x20) return act_on_control(b, m_modes) == Mark::Glyph ? Mark::Inside : Mark::Other;
        // A byte of no escape sequence is passed over; one of no control sequence
        // ends it unfinished, and is dropped.
        if (b >= 0x80 && m_state != State::Csi) return Mark::Inside;
    }
    switch (m_state) {
    case State::Ground:
        if (b >= 0x20 && b < 0x7F) return Mark::Glyph;
        if (b == '\n') return Mark::LineFeed;
        if (b == esc) {
            m_state = State::Escape;
            return Mark::Inside;
        }
        if (b >= 0x80 && m_utf8) {
            m_utf8_left = utf8_continuations(b);
            if (m_utf8_left == 0) return Mark::Glyph;  // a stray continuation byte: one replacement glyph
            m_state = State::Utf8;
            return Mark::Inside;
        }
        if (b >= 0xA0) return Mark::Glyph;  // an 8-bit character
        return act_on_control(b, m_modes);
    case State::Utf8:
        if ((b & 0xC0) == 0x80) {
            if (--m_utf8_left == 0) m_state = State::Ground;
            return m_state == State::Ground ? Mark::Glyph : Mark::Inside;
        }
        // A broken character ends before this byte, which starts afresh.
        m_state = State::Ground;
        return step(b);
    case State::Escape: return escape_byte(b);
    case State::EscapeIntermediate:
        // The openers of control sequences and strings open them after
        // intermediates too, as the mirror's libvterm reads them.
        if (b == '[' || b == ']' || b == 'P' || b == '_' || b == '^' || b == 'X') return escape_byte(b);
        if (b >= 0x20 && b <= 0x2F) {
            m_intermediate = 0;  // two intermediates: no designation of a set
            return Mark::Inside;
        }
        // The sets the terminal is taken to know: the line-drawing set, UK and ASCII;
        // it keeps the set it has for any other.
        if (b == '0' || b == 'A' || b == 'B') {
            if (m_intermediate == '(') m_modes.g0 = b;
            if (m_intermediate == ')') m_modes.g1 = b;
        }
        m_state = State::Ground;
        return Mark::Other;
    case State::Csi:
        // The order is private marker, parameters, intermediates, final byte: a byte
        // out of that order ends the sequence unfinished.
        if (b >= 0x3C && b <= 0x3F && !m_parameter_seen && m_parameter_count == 0 && m_intermediate == 0) {
            m_private = b;
            return Mark::Inside;
        }
        if (m_intermediate != 0 && !(b >= 0x20 && b <= 0x2F) && !(b >= 0x40 && b <= 0x7E)) {
            m_state = State::Ground;
            return Mark::Other;
        }
        if (parameter_byte(b)) return Mark::Inside;
        if (b >= 0x20 && b <= 0x2F) {
            m_intermediate = b;
            return Mark::Inside;
        }
        if (b >= 0x40 && b <= 0x7E) return end_csi(b);
        m_state = State::Ground;
        return Mark::Other;
    case State::String:
        if (b == esc) {
            m_state = State::StringEscape;
            return Mark::Inside;
        }
        if (b == bel && m_string_ends_at_bel) {
            m_state = State::Ground;
            return Mark::Other;
        }
        return Mark::Inside;
    case State::StringEscape:
        if (b == '\\') {
            m_state = State::Ground;
            return Mark::Other;
        }
        // ESC ends the string and starts a sequence of its own.
        return escape_byte(b);
    }
    return Mark::Other;
}

std::size_t OutputScanner::scan(std::span<const std::uint8_t> bytes) {
    std::size_t last_ground = 0;
    const std::size_t size = bytes.size();
    for (std::size_t i = 0; i < size; ++i) {
        // The common cases without a call: plain text, line ends and whole UTF-8
        // characters at the ground state, and the parameters of a sequence.
        while (m_state == State::Ground && i < size) {
            const std::size_t run = i;
            while (i < size && plain_ground_bytes[bytes[i]]) ++i;
            if (i > run) last_ground = i;
            if (i == size) break;
            std::uint8_t b = bytes[i];
            if (b < 0x80 || !m_utf8) break;
            const std::size_t n = static_cast<std::size_t>(utf8_continuations(b));
            if (n == 0 || i + n >= size) break;
            bool whole = true;
            for (std::size_t k = 1; k <= n; ++k) whole = whole && (bytes[i + k] & 0xC0) == 0x80;
            if (!whole) break;
            i += n + 1;
            last_ground = i;
        }
        // ESC [ from the ground state, and an SGR's final byte: the sequences of
        // coloured text.
        if (m_state == State::Ground && i + 1 < size && bytes[i] == esc && bytes[i + 1] == '[') {
            start_csi();
            i += 2;
        }
        while (m_state == State::Csi && i < size && parameter_byte(bytes[i])) ++i;
        if (i == size) break;
        if (m_state == State::Csi && bytes[i] == 'm') {
            if (end_csi('m') == Mark::Other) m_plain = false;
            last_ground = i + 1;
            continue;
        }
        if (step(bytes[i]) == Mark::Other) m_plain = false;
        if (m_state == State::Ground) last_ground = i + 1;
    }
    return last_ground;
}

}  // namespace host
