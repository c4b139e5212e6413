// A libvterm screen that follows the program's screen in a resident copy, so
// that what a pop-up covers can be painted back. The output is fed to it late:
// kept in a backlog while the program writes, fed when the relay is idle and
// before anyone reads the mirror. A backlog of plain scrolling text (characters,
// line ends, colours) is cut short first: its older lines scroll off anyway.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "host/vterm_input_guard.hpp"
#include "host/terminal_size.hpp"

struct VTerm;
struct VTermScreen;

namespace host {

class ScreenMirror {
public:
    ScreenMirror(TerminalSize size, bool utf8);
    ~ScreenMirror();
    ScreenMirror(const ScreenMirror&) = delete;
    ScreenMirror& operator=(const ScreenMirror&) = delete;

    // Output the terminal has been sent, and what the relay's scanner saw of it.
    struct Seen {
        bool at_ground;           // it ends between two pieces
        bool full_scroll_region;  // no narrower scroll region is in force after it
        bool plain;               // characters, line ends and colours only
    };
    void append(std::span<const std::uint8_t> bytes, Seen seen);
    bool behind() const { return m_backlog_size > 0; }
    // Feeds a slice of the backlog: a bounded piece of work for an idle loop.
    void feed_some();
    // Feeds all of it: before the screen is read or resized.
    void catch_up();
    void resize(TerminalSize size);

    TerminalSize size() const { return m_size; }
    bool utf8() const { return m_utf8; }
    // The program's screen as it is now; call catch_up() first.
    VTermScreen* screen() const { return m_screen; }
    VTerm* vterm() const { return m_vterm; }
    bool alternate_screen() const { return m_alternate_screen; }
    bool cursor_visible() const { return m_cursor_visible; }
    // DECSCNM: the whole screen shown in reverse video. libvterm's cells report
    // reverse as shown, this folded in.
    bool screen_reversed() const { return m_screen_reversed; }
    // The last character the program wrote, which its next REP repeats; 0 before any.
    char32_t last_character() const { return m_input_guard.last_code_point(); }
    // Whether the program's cursor waits to wrap: its last character went into the
    // last column (autowrap on or not) and nothing has moved the cursor since.
    bool waits_to_wrap() const;

    // The bytes fed to libvterm in all (for benchmarks and tests).
    std::uint64_t fed_bytes() const { return m_fed_bytes; }

    static constexpr std::size_t backlog_capacity = 256 * 1024;
    static constexpr std::size_t feed_slice = 16 * 1024;

private:
    void feed(std::span<const std::uint8_t> bytes);
    void write_to_vterm(std::span<const std::uint8_t> bytes);  // in UTF-8, whatever the locale
    bool compact();
    static int set_property(int property, void* value, void* self);
    static int damaged(int row, int column, int end_column, void* self);
    void character_written();

    VTerm* m_vterm = nullptr;
    VTermScreen* m_screen = nullptr;
    TerminalSize m_size;
    bool m_utf8;
    VtermInputGuard m_input_guard{m_utf8};
    bool m_alternate_screen = false;
    bool m_cursor_visible = true;
    bool m_screen_reversed = false;
    // The cells libvterm last drew or erased: right after a character, its own.
    int m_damage_row = -1;
    int m_damage_column = -1;
    int m_damage_end_column = -1;
    // Whether the last character went into the last column, and where it left the
    // cursor.
    bool m_character_waits = false;
    int m_character_cursor_row = -1;
    int m_character_cursor_column = -1;
    // Cutting the backlog short is sound only when it starts and ends between two
    // pieces and scrolls the whole screen.
    bool m_compactable = true;
    std::uint64_t m_fed_bytes = 0;
    std::size_t m_backlog_size = 0;
    std::array<std::uint8_t, backlog_capacity> m_backlog;
};

}  // namespace host
