// Follows a program's output as a terminal parses it: characters, controls,
// escape and control sequences, and control strings. It tells where the output
// is at the ground state (between two complete pieces), so that it can be cut
// there, and picks out the few sequences the host keeps track of.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace host {

class OutputScanner {
public:
    // What a byte completed.
    enum class Mark : std::uint8_t {
        Inside,    // a character or sequence is not complete yet
        Glyph,     // a character, or a space-like control (CR, TAB, BS, BEL)
        LineFeed,  // LF
        Sgr,       // a complete CSI ... m
        SgrReset,  // a complete CSI ... m whose first parameter is 0 or empty
        Other,     // any other control, sequence or string
    };

    explicit OutputScanner(bool utf8 = true) : m_utf8(utf8) {}

    Mark step(std::uint8_t b);
    bool at_ground() const { return m_state == State::Ground; }
    // How many of `bytes` end at the ground state: the rest is an incomplete piece.
    std::size_t scan(std::span<const std::uint8_t> bytes);
    // Whether everything scan() saw since the last call was plain: characters, line
    // ends, tabs, backspaces, bells and SGR sequences, nothing that moves the cursor.
    bool take_plain() {
        bool plain = m_plain;
        m_plain = true;
        return plain;
    }

    // The terminal's height, for telling a full-screen scroll region from a part.
    void set_rows(int rows) { m_rows = rows; }
    // No scroll region narrower than the screen has been set (DECSTBM).
    bool full_scroll_region() const { return m_full_scroll_region; }

    // The modes that change where and how characters land, as the program left
    // them: what a pop-up drawing over its screen must put aside and back.
    struct Modes {
        bool origin = false;         // DECOM: rows count from the scroll region's top
        bool insert = false;         // IRM
        bool shift_out = false;      // SO: the G1 set is in use
        std::uint8_t g0 = 'B';       // the final byte of the sets' designations
        std::uint8_t g1 = 'B';
        int scroll_region_top = 1;   // 1-based
        bool bracketed_paste = false;  // the program asked for pastes marked (mode 2004)
        bool operator==(const Modes&) const = default;
    };
    const Modes& modes() const { return m_modes; }
    // The program has begun a synchronized update (mode 2026) and not ended it.
    bool in_synchronized_update() const { return m_synchronized_update; }

private:
    enum class State : std::uint8_t { Ground, Utf8, Escape, EscapeIntermediate, Csi, String, StringEscape };
    static constexpr std::size_t max_parameters = 16;

    Mark end_csi(std::uint8_t final_byte);
    Mark escape_byte(std::uint8_t b);
    void start_csi();
    bool parameter_byte(std::uint8_t b);
    void set_modes(bool on);
    void reset();

    bool m_utf8;
    State m_state = State::Ground;
    int m_utf8_left = 0;
    bool m_string_ends_at_bel = false;
    // The sequence being read: its private marker, intermediates and parameters.
    std::uint8_t m_private = 0;
    std::uint8_t m_intermediate = 0;
    std::array<int, max_parameters> m_parameters{};
    std::size_t m_parameter_count = 0;
    bool m_parameter_seen = false;
    int m_rows = 0;
    bool m_full_scroll_region = true;
    Modes m_modes;
    bool m_synchronized_update = false;
    bool m_plain = true;
};

}  // namespace host
