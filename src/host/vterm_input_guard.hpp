// What of a program's output libvterm may be given. Its parser writes past the end
// of its argument array when a control sequence (CSI) has more than 16 arguments,
// and its REP (CSI Ps b) writes past the end of a line when it repeats a wide
// character up to it. So a sequence keeps its first 16 arguments, with its
// intermediates and final byte; a REP is given as the characters it repeats,
// written one after the other as a terminal writes them, wrapping at the margin;
// and as libvterm sets or resets only the first mode a sequence names (SM, RM,
// DECSET, DECRST), a sequence of several modes is given one sequence a mode; and
// inside a string only an OSC ends at BEL, and no control acts, as in a terminal;
// and a soft reset gives back the character sets as ASCII and ends insert mode,
// as a terminal does.
// It also follows what a REP repeats and whether the last character written is
// still where the cursor waits.
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "host/decimal_text.hpp"

namespace host {

class VtermInputGuard {
public:
    // 9Bh opens a sequence as ESC [ does where the output is not UTF-8.
    explicit VtermInputGuard(bool utf8) : m_utf8(utf8) {}

    enum class Verdict : std::uint8_t { Keep, Drop, Repeat, Rewrite, Replace };

    // What becomes of this byte, the next of the output: kept, dropped (the
    // separators and digits past the 16th argument), or, for the final byte of a
    // REP, the sequence cancelled (CAN) and the last character written
    // repeat_count() times, none before any character; for the final byte of a
    // sequence of several modes, the sequence cancelled and rewritten() given; or
    // rewritten() given in its place (the byte after a held C2h).
    Verdict take(std::uint8_t b) {
        // A C1 control in UTF-8 (C2h 80h..9Fh) is no character to a terminal, and
        // crashes libvterm in insert mode: it is dropped whole. So C2h waits for
        // the next byte.
        if (m_held_lead) {
            m_held_lead = false;
            if (b >= 0x80 && b < 0xA0) return Verdict::Drop;
            note_text(0xC2);
            const Verdict verdict = take_byte(b);
            if (verdict != Verdict::Keep) return verdict;  // a lone C2h, left out
            m_rewritten = {0xC2, b};
            m_rewritten_size = 2;
            return Verdict::Replace;
        }
        if (m_utf8 && m_state == State::Text && b == 0xC2) {
            m_held_lead = true;
            return Verdict::Drop;
        }
        return take_byte(b);
    }

private:
    Verdict take_byte(std::uint8_t b) {
        constexpr std::uint8_t esc = 0x1B, cancel = 0x18, substitute = 0x1A, csi = 0x9B;
        if (b == esc) {
            m_first_intermediate = 0;
            m_state = State::Escape;
            return Verdict::Keep;
        }
        if ((b == cancel || b == substitute) && m_state != State::Text) {
            m_state = State::Text;
            return Verdict::Keep;
        }
        if (m_state != State::String && control_ends_wait(b)) m_wrap_kept = false;
        switch (m_state) {
        case State::Text:
            if (b == csi && !m_utf8) {
                start_sequence();
            } else {
                note_text(b);
            }
            return Verdict::Keep;
        case State::Escape:
            // As libvterm reads an escape: controls act inside it, bytes from 80h on
            // are passed over, and ESC [ opens a sequence after intermediates too.
            if (b == '[') {
                start_sequence();
            } else if (b == ']' || b == 'P' || b == '_' || b == '^' || b == 'X') {
                m_state = State::String;  // its text is not written
                m_string_is_osc = b == ']';
            } else if (b >= 0x30 && b <= 0x7E) {
                m_state = State::Text;  // a final byte; intermediates leave it open
                if (escape_ends_wait(b)) m_wrap_kept = false;
            } else if (b >= 0x20 && b <= 0x2F && m_first_intermediate == 0) {
                m_first_intermediate = b;
            }
            return Verdict::Keep;
        case State::Sequence:
            return sequence_byte(b);
        case State::String:
            // As a terminal reads a string, where libvterm does not: BEL ends only
            // an OSC (a DCS passed through a multiplexer holds the BEL of its own
            // OSC), and no other control acts inside one.
            if (b == 0x07 && m_string_is_osc) {
                m_state = State::Text;
                return Verdict::Keep;
            }
            return b < 0x20 ? Verdict::Drop : Verdict::Keep;
        }
        return Verdict::Keep;
    }

public:
    // Whether nothing since the last character written has moved the cursor or
    // ended its wait to wrap; and how many characters have been written.
    bool wrap_kept() const { return m_wrap_kept; }
    std::uint64_t characters() const { return m_characters; }
    // The last character written, in the output's own bytes, and how many times
    // the REP just taken repeats it.
    std::span<const std::uint8_t> last_character() const { return {m_character.data(), m_character_size}; }
    int repeat_count() const { return m_repeat_count; }
    std::span<const std::uint8_t> rewritten() const { return {m_rewritten.data(), m_rewritten_size}; }
    // The last character written as a code point (a byte's own number where the
    // output is not UTF-8); 0 before any.
    char32_t last_code_point() const {
        if (m_character_size == 0) return 0;
        if (!m_utf8 || m_character_size == 1) return m_character[0];
        char32_t c = m_character[0] & (0x7F >> m_character_size);
        for (std::size_t i = 1; i < m_character_size; ++i) c = c << 6 | (m_character[i] & 0x3F);
        return c;
    }

private:
    static constexpr int max_arguments = 16;
    static constexpr int max_repeat = 65535;
    enum class State : std::uint8_t { Text, Escape, Sequence, String };

    // What ends the wait to wrap, as libvterm has it, even where the cursor stays:
    // the controls BS, LF, VT, FF and CR; ESC D, E, M and c; the sequences that
    // place the cursor or the scroll region, and origin mode. (HT and a saved
    // cursor restored end it only by moving the cursor, which the mirror sees.)
    static bool control_ends_wait(std::uint8_t control) { return control >= 0x08 && control <= 0x0D && control != 0x09; }
    bool escape_ends_wait(std::uint8_t final_byte) const {
        if (m_first_intermediate != 0) return false;
        return final_byte == 'D' || final_byte == 'E' || final_byte == 'M' || final_byte == 'c';
    }
    bool sequence_ends_wait(std::uint8_t final_byte) const {
        if (m_first_intermediate != 0) return false;
        if (m_leader == 0) {
            for (const char* f = "ABCDEFGHZ`adefrs"; *f != '\0'; ++f) {
                if (final_byte == static_cast<std::uint8_t>(*f)) return true;
            }
            return false;
        }
        if (m_leader != '?' || (final_byte != 'h' && final_byte != 'l')) return false;
        for (int argument : m_arguments) {
            if (argument == 6) return true;
        }
        return false;
    }

    void start_sequence() {
        m_state = State::Sequence;
        m_separators = 0;
        m_dropping = false;
        m_plain = true;
        m_first_intermediate = 0;
        m_leader = 0;
        m_arguments.fill(-1);
    }

    // One sequence a mode, in the order given; missing arguments name no mode.
    void rewrite_modes(std::uint8_t final_byte) {
        m_rewritten_size = 0;
        const auto put = [this](std::uint8_t b) { m_rewritten[m_rewritten_size++] = b; };
        for (int argument : m_arguments) {
            if (argument < 0) continue;
            put(0x1B);
            put('[');
            if (m_leader != 0) put(m_leader);
            char digits[max_decimal_digits];
            const std::size_t n = write_decimal(digits, argument);
            for (std::size_t i = 0; i < n; ++i) put(static_cast<std::uint8_t>(digits[i]));
            put(final_byte);
        }
    }

    Verdict sequence_byte(std::uint8_t b) {
        if (b < 0x20) return Verdict::Keep;  // a control acts inside a sequence
        if (b >= 0x40 && b <= 0x7E) {
            m_state = State::Text;
            const bool repeat = b == 'b' && m_plain && m_leader == 0 && m_first_intermediate == 0;
            if (repeat ? m_character_size > 0 : sequence_ends_wait(b)) m_wrap_kept = repeat;
            if (repeat) {
                // No character written yet: nothing to repeat.
                m_repeat_count = m_character_size > 0 ? std::max(m_arguments[0], 1) : 0;
                return Verdict::Repeat;
            }
            if ((b == 'h' || b == 'l') && m_plain && (m_leader == 0 || m_leader == '?') && m_first_intermediate == 0 &&
                m_separators > 0 && !m_dropping) {
                rewrite_modes(b);
                return Verdict::Rewrite;
            }
            if (b == 'p' && m_first_intermediate == '!' && m_leader == 0) {
                // A soft reset (DECSTR) gives every character set back as ASCII and
                // ends insert mode, as a terminal does; libvterm keeps them.
                m_rewritten_size = 0;
                for (char c : std::string_view("\x1b[!p\x1b[4l\x1b(B\x1b)B\x1b*B\x1b+B\x0f")) {
                    m_rewritten[m_rewritten_size++] = static_cast<std::uint8_t>(c);
                }
                return Verdict::Rewrite;
            }
            return Verdict::Keep;
        }
        if (b >= 0x20 && b <= 0x2F) {
            if (m_first_intermediate == 0) m_first_intermediate = b;
            return Verdict::Keep;
        }
        // Past its intermediates, or from 80h on, a byte ends the sequence unfinished.
        if (m_first_intermediate != 0 || b >= 0x80) {
            m_state = State::Text;
            m_wrap_kept = false;
            return Verdict::Keep;
        }
        if (b >= 0x3C && b <= 0x3F) {
            // A private marker comes first; anywhere else it ends the sequence.
            if (m_leader == 0 && m_separators == 0 && m_arguments[0] < 0) {
                m_leader = b;
            } else {
                m_plain = false;
            }
            return Verdict::Keep;
        }
        if (b == ';' || b == ':') {
            m_dropping = m_dropping || ++m_separators >= max_arguments;
        } else {
            if (!m_dropping) {
                int& argument = m_arguments[static_cast<std::size_t>(m_separators)];
                argument = std::min(std::max(argument, 0) * 10 + (b - '0'), max_repeat);
            }
        }
        return m_dropping ? Verdict::Drop : Verdict::Keep;
    }

    // Follows the characters written, as whole UTF-8 sequences or single bytes.
    void note_text(std::uint8_t b) {
        if (b < 0x20 || b == 0x7F) return;
        if (!m_utf8 || b < 0x80) {
            if (b >= 0x80 && b < 0xA0) return;
            m_character[0] = b;
            m_character_size = 1;
            m_pending = 0;
            m_wrap_kept = true;
            ++m_characters;
            return;
        }
        if ((b & 0xC0) == 0x80) {
            if (m_pending == 0) return;
            m_partial[m_partial_size++] = b;
            if (--m_pending == 0) {
                m_character = m_partial;
                m_character_size = m_partial_size;
                m_wrap_kept = true;
                ++m_characters;
            }
            return;
        }
        m_pending = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        m_partial[0] = b;
        m_partial_size = 1;
    }

    bool m_utf8;
    State m_state = State::Text;
    bool m_string_is_osc = false;
    bool m_held_lead = false;
    bool m_wrap_kept = false;
    std::uint64_t m_characters = 0;
    int m_separators = 0;
    bool m_dropping = false;
    bool m_plain = true;
    std::uint8_t m_first_intermediate = 0;  // of the escape or sequence being read; 0: none
    std::uint8_t m_leader = 0;
    std::array<int, max_arguments> m_arguments{};  // -1: missing
    std::array<std::uint8_t, max_arguments * 10> m_rewritten{};
    std::size_t m_rewritten_size = 0;
    int m_repeat_count = 0;
    std::array<std::uint8_t, 4> m_character{};
    std::size_t m_character_size = 0;
    std::array<std::uint8_t, 4> m_partial{};
    std::size_t m_partial_size = 0;
    int m_pending = 0;
};

// Hands write() what libvterm may have of the output, in order, and calls
// written() once libvterm has each run's last character (a REP's included), so
// that what it drew last can be looked at there.
template <class Write, class Written>
void write_guarded(VtermInputGuard& guard, std::span<const std::uint8_t> bytes, Write write, Written written) {
    static constexpr std::uint8_t cancel[] = {0x18};
    std::size_t run = 0;
    std::size_t character_end = 0;  // past the last character of the run; 0: none
    const auto flush = [&](std::size_t end) {
        if (character_end > run) {
            write(bytes.subspan(run, character_end - run));
            written();
            if (end > character_end) write(bytes.subspan(character_end, end - character_end));
        } else {
            write(bytes.subspan(run, end - run));
        }
        character_end = 0;
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint64_t characters = guard.characters();
        const VtermInputGuard::Verdict verdict = guard.take(bytes[i]);
        const bool character = guard.characters() != characters;
        if (verdict == VtermInputGuard::Verdict::Keep) {
            if (character) character_end = i + 1;
            continue;
        }
        flush(i);
        run = i + 1;
        if (verdict == VtermInputGuard::Verdict::Drop) continue;
        if (verdict == VtermInputGuard::Verdict::Replace) {
            write(guard.rewritten());
            if (character) written();
            continue;
        }
        write(std::span<const std::uint8_t>(cancel));
        if (verdict == VtermInputGuard::Verdict::Rewrite) {
            write(guard.rewritten());
            continue;
        }
        // The repeated character in pieces of up to 256 bytes.
        const std::span<const std::uint8_t> repeated = guard.last_character();
        std::array<std::uint8_t, 256> piece;
        std::size_t size = 0;
        for (int n = 0; n < guard.repeat_count(); ++n) {
            if (size + repeated.size() > piece.size()) {
                write(std::span<const std::uint8_t>(piece.data(), size));
                size = 0;
            }
            std::copy(repeated.begin(), repeated.end(), piece.begin() + static_cast<std::ptrdiff_t>(size));
            size += repeated.size();
        }
        if (size > 0) {
            write(std::span<const std::uint8_t>(piece.data(), size));
            written();
        }
    }
    flush(bytes.size());
}

template <class Write>
void write_guarded(VtermInputGuard& guard, std::span<const std::uint8_t> bytes, Write write) {
    write_guarded(guard, bytes, write, [] {});
}

}  // namespace host
