// A libvterm screen standing for the user's terminal in host tests: fed what was
// written to the terminal, read cell by cell; and the one way two cells compare.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vterm.h>

namespace host_testing {

class ReferenceTerminal {
public:
    ReferenceTerminal(int columns, int rows) : m_vterm(vterm_new(rows, columns)) {
        vterm_set_utf8(m_vterm, 1);
        m_screen = vterm_obtain_screen(m_vterm);
        vterm_screen_enable_altscreen(m_screen, 1);
        vterm_screen_reset(m_screen, 1);
    }
    ~ReferenceTerminal() { vterm_free(m_vterm); }
    ReferenceTerminal(const ReferenceTerminal&) = delete;
    ReferenceTerminal& operator=(const ReferenceTerminal&) = delete;

    void feed(std::string_view bytes) { vterm_input_write(m_vterm, bytes.data(), bytes.size()); }
    VTerm* vterm() const { return m_vterm; }
    VTermScreen* screen() const { return m_screen; }

private:
    VTerm* m_vterm;
    VTermScreen* m_screen;
};

inline VTermScreenCell cell_of(VTermScreen* screen, int column, int row) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen, {row, column}, &cell);
    return cell;
}

inline VTermPos cursor_of(VTerm* vterm) {
    VTermPos cursor{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm), &cursor);
    return cursor;
}

// The same character, width, colours and attributes. The right half of a wide
// character shows the left half's: the pen libvterm keeps in it is not seen.
inline ::testing::AssertionResult same_cell(const VTermScreenCell& a, const VTermScreenCell& b) {
    constexpr std::uint32_t right_half = static_cast<std::uint32_t>(-1);
    VTermColor afg = a.fg, bfg = b.fg, abg = a.bg, bbg = b.bg;
    if (a.chars[0] != b.chars[0]) return ::testing::AssertionFailure() << "character " << a.chars[0] << " vs " << b.chars[0];
    if (a.chars[0] == right_half) return ::testing::AssertionSuccess();
    if (a.width != b.width) return ::testing::AssertionFailure() << "width " << int(a.width) << " vs " << int(b.width);
    if (!vterm_color_is_equal(&afg, &bfg) || !vterm_color_is_equal(&abg, &bbg)) return ::testing::AssertionFailure() << "colours";
    if (a.attrs.bold != b.attrs.bold || a.attrs.italic != b.attrs.italic || a.attrs.underline != b.attrs.underline ||
        a.attrs.reverse != b.attrs.reverse) {
        return ::testing::AssertionFailure() << "attributes";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace host_testing
