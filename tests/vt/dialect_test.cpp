// Where terminals differ, the model keeps what the terminal it stands for keeps.
#include <gtest/gtest.h>

#include <string>

#include "vt/screen_model.hpp"

namespace {

std::string row_text(const vt::ScreenModel& m, int row) {
    std::string out;
    for (int c = 0; c < m.size().columns; ++c) {
        const char32_t ch = m.cell(c, row).character;
        out += ch == vt::erased ? ' ' : ch == 0xFFFD ? '?' : ch == 0xA3 ? '\xc2' : ch >= 0x80 ? '#' : static_cast<char>(ch);
    }
    return out.substr(0, out.find_last_not_of(' ') + 1);
}

TEST(ScreenDialect, FollowsTheTerminalWhereTerminalsDiffer) {
    struct Case {
        const char* bytes;
        const char* xterm_row;  // what the default dialect leaves on the cursor's first row
        const char* tmux_row;
        int row;
    };
    const Case cases[] = {
        {"AB\x80\x81\x85X", "AB???X", "ABX", 0},                 // stray continuation bytes
        {"a\xe6\xbcY\xc3Z\xff!", "a?Y?Z?!", "aYZ!", 0},          // cut characters, a byte no character starts
        {"A\xd9\xc3\x82" "B", "A?#B", "AB", 0},                   // a lead broken by a lead: tmux takes both
        {"A\xe2\x82\xe2\x82\xacZ\xf0\x9f\xc3\xa9!", "A?#Z?#!", "AZ!", 0},
        {"\x1b[?6h\x1b[3;20r\x1b[!p\x1b[1;1HO", "O", "", 0},    // the soft reset: origin mode, the region
        {"\x1b[?6h\x1b[3;20r\x1b[!p\x1b[1;1HO", "", "O", 2},
        {"\x1b(0\x1b[!pq", "q", "#", 0},                          // and the character sets
        {"abcdefghijklmnopqrst\x1b[KX", "abcdefghijklmnopqrsX", "abcdefghijklmnopqrst", 0},  // EL and the wait
        {"abcdefghijklmnopqrst\x1b[KX", "", "X", 1},
        {"abcdefghijklmnopqrst\bY", "abcdefghijklmnopqrYt", "abcdefghijklmnopqrsY", 0},     // BS from the wait
        {"\x1b(A#", "\xc2", "#", 0},                                                    // the UK set
        {"abc\x1b[2;2Hxyz\x1b[?3l", "abc", "", 0},                                       // DECCOLM
        {"A\x1bP1$rX\x18" "B\x1b\\C", "ABC", "AC", 0},                                   // CAN in a DCS's data
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        vt::ScreenModel xterm({20, 24});
        vt::ScreenModel tmux({20, 24}, vt::Encoding::Utf8, vt::tmux_dialect);
        xterm.feed(c.bytes);
        tmux.feed(c.bytes);
        EXPECT_EQ(row_text(xterm, c.row), c.xterm_row);
        EXPECT_EQ(row_text(tmux, c.row), c.tmux_row);
    }
}

}  // namespace
