// Modes, the saved cursor, resets, and invalid UTF-8.
#include <gtest/gtest.h>

#include "screen_model_fixture.hpp"

namespace {

using namespace screen_test;

// ---- Modes ----

struct ModeCase {
    // Fed to a model in its starting state. The ESC byte is written out, so a row reads as the
    // program on the other end would send it.
    const char* bytes;
    // The whole set of modes is compared, so a field not named here must still have its default. A
    // sequence that also flips some other mode fails its row.
    Modes modes;
};

// An empty second member means back to the defaults. Mouse tracking is one number, not a set of
// flags: 1002 after 1000 replaces it, and resetting 1002 then gives no tracking rather than going
// back to 1000. A list in one sequence acts on every number in it: 1, 5, 25 and 1004 set, then 5
// and 25 reset, leaves cursor keys and focus reports on and the cursor hidden. Unknown numbers are
// skipped without losing the known ones beside them.
const ModeCase mode_cases[] = {
    {"\x1b[?1h", {.cursor_keys = true}},
    {"\x1b[?1h\x1b[?1l", {}},
    {"\x1b=", {.keypad = true}},
    {"\x1b=\x1b>", {}},
    {"\x1b[?2004h", {.bracketed_paste = true}},
    {"\x1b[?1004h", {.focus_reports = true}},
    {"\x1b[?2026h", {.synchronized_update = true}},
    {"\x1b[?1000h", {.mouse = 1000}},
    {"\x1b[?1000h\x1b[?1002h", {.mouse = 1002}},
    {"\x1b[?1003h\x1b[?1006h", {.mouse = 1003, .mouse_encoding = 1006}},
    {"\x1b[?1000h\x1b[?1002h\x1b[?1002l", {}},
    {"\x1b[?1006h\x1b[?1006l", {}},
    {"\x1b[?25l", {.cursor_visible = false}},
    {"\x1b[?5h", {.reverse_screen = true}},
    {"\x1b[4 q", {.cursor_shape = 4}},
    {"\x1b[4 q\x1b[ q", {}},
    {"\x1b[4h", {.insert = true}},
    {"\x1b[20h", {.new_line = true}},
    {"\x1b[?7l", {.autowrap = false}},
    {"\x1b[?6h", {.origin = true}},
    {"\x1b[?1;2004h", {.cursor_keys = true, .bracketed_paste = true}},
    {"\x1b[?1;2004h\x1b[?2004;1l", {}},
    {"\x1b[?1;5;25;1004h\x1b[?5;25l", {.cursor_visible = false, .cursor_keys = true, .focus_reports = true}},
    {"\x1b[1h\x1b[?4h\x1b[?20h\x1b[2004h", {}},  // private and ANSI numbers are apart
    {"\x1b[?9999h\x1b[4;9999h", {.insert = true}},
};

TEST(ScreenModelModes, SetAndResetEachMode) {
    for (const ModeCase& c : mode_cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(fed(c.bytes).modes(), c.modes);
    }
}

struct AlternateCase {
    int mode;
    // Whether leaving puts the cursor back where it was on entry. If false, it stays where the
    // alternate screen left it.
    bool restores_cursor;
};

constexpr AlternateCase alternate_cases[] = {{1049, true}, {1047, false}, {47, false}};

TEST(ScreenModelModes, AlternateScreenLeavesTheNormalOneUntouched) {
    for (const AlternateCase& c : alternate_cases) {
        SCOPED_TRACE(c.mode);
        const std::string on = "\x1b[?" + std::to_string(c.mode) + "h";
        const std::string off = "\x1b[?" + std::to_string(c.mode) + "l";
        // Positions in sequences count from 1 and in Cursor from 0, column first: 2;3 is column 2
        // of row 1, and three letters later the cursor is at column 5.
        ScreenModel m = fed("\x1b[2;3Habc");
        m.feed(on);
        EXPECT_TRUE(m.alternate_screen());
        // Rows are joined with '|', so 23 bars and nothing else are 24 blank rows.
        EXPECT_EQ(screen_text(m), std::string(23, '|'));
        // Entering clears the screen but does not move the cursor, in all three modes.
        EXPECT_EQ(m.cursor(), (Cursor{5, 1, false}));
        // The X goes to column 9 of row 9, a row that is blank on the normal screen, so a write
        // that leaked through would show there. It leaves the cursor at column 10.
        m.feed("\x1b[10;10HX");
        m.feed(off);
        EXPECT_FALSE(m.alternate_screen());
        EXPECT_EQ(row_text(m, 1), "  abc");
        EXPECT_EQ(row_text(m, 9), "");
        EXPECT_EQ(m.cursor(), (c.restores_cursor ? Cursor{5, 1, false} : Cursor{10, 9, false}));
    }
}

TEST(ScreenModelModes, AlternateScreenIsClearedOnEachEntry) {
    for (const char* mode : {"1049", "1047"}) {
        SCOPED_TRACE(mode);
        const std::string on = std::string("\x1b[?") + mode + "h";
        const std::string off = std::string("\x1b[?") + mode + "l";
        // "alt" is written on row 0 during the first visit, so the row is empty at the end only if
        // the second entry cleared it, or the exit before it did.
        const ScreenModel m = fed("normal" + on + "alt" + off + on);
        EXPECT_TRUE(m.alternate_screen());
        EXPECT_EQ(row_text(m, 0), "");
    }
}

TEST(ScreenModelModes, SaveAndRestoreCursorPenCharsetsAndOrigin) {
    // Origin mode is set before the cursor is placed, because changing it sends the cursor home.
    // The literals are split after \x1b since a hex escape takes in any hex digits that follow,
    // the 7 included.
    ScreenModel m = fed("\x1b[?6h\x1b[5;6H\x1b[1;31m\x1b(0\x1b)0\x0e\x1b" "7");
    // Changes what was saved before restoring it: origin off, cursor home, plain pen, G0 back to
    // ASCII and G0 shifted in. Without this the checks below would pass even if the restore did
    // nothing.
    m.feed("\x1b[?6l\x1b[H\x1b[m\x1b(B\x0f\x1b" "8");
    EXPECT_EQ(m.cursor(), (Cursor{5, 4, false}));
    EXPECT_EQ(pen_text(m.pen()), pen_text({.foreground = Colour::palette16(1), .attributes = bold}));
    EXPECT_EQ(m.charsets(), (vt::Charsets{{'0', '0', 'B', 'B'}, 1, 0}));
    EXPECT_TRUE(m.modes().origin);
    // Shows that the restored state is used for printing too: q is a horizontal line in the line
    // drawing set, and it lands in column 5 of row 4.
    m.feed("q");
    EXPECT_EQ(row_text(m, 4), "     ─");

    // Without a save, to the home position with the default pen.
    const ScreenModel unsaved = fed("\x1b[5;5H\x1b[1m\x1b" "8");
    EXPECT_EQ(unsaved.cursor(), (Cursor{0, 0, false}));
    EXPECT_EQ(pen_text(unsaved.pen()), pen_text({}));
}

TEST(ScreenModelModes, SoftResetKeepsTheCellsAndCursor) {
    // With origin mode on, 5;5 counts from the top of the region: 3;20 starts at row 2, so the
    // text is on row 6 from column 4, and three characters leave the cursor at column 7.
    const ScreenModel m =
        fed("\x1b[4h\x1b[?6h\x1b[?1h\x1b=\x1b[?25l\x1b[1;31m\x1b(0\x1b[3;20r\x1b[5;5Hqqq\x1b[!p");
    EXPECT_FALSE(m.modes().insert);
    EXPECT_FALSE(m.modes().origin);
    EXPECT_FALSE(m.modes().cursor_keys);
    EXPECT_FALSE(m.modes().keypad);
    EXPECT_TRUE(m.modes().cursor_visible);
    EXPECT_EQ(pen_text(m.pen()), pen_text({}));
    EXPECT_EQ(m.charsets(), vt::Charsets{});
    EXPECT_EQ(m.scroll_region(), (vt::ScrollRegion{0, 23}));
    EXPECT_EQ(row_text(m, 6), "    ───");  // drawn before the reset, in line drawing
    // Still the same place on the screen, although both origin mode and the region that gave it
    // are gone.
    EXPECT_EQ(m.cursor(), (Cursor{7, 6, false}));
}

TEST(ScreenModelModes, HardResetClearsEverything) {
    // Reset from the alternate screen with text on both screens, so going back to the normal one
    // is not enough: its "text" has to be cleared as well.
    const ScreenModel m = fed(
        "text\x1b[?1049halt\x1b[4h\x1b[?1;2004;1000;1006h\x1b[?7l\x1b=\x1b[3 q\x1b[1;31m\x1b)0\x0e\x1b[3;20r\x1b[5;5H\x1b" "c");
    EXPECT_FALSE(m.alternate_screen());
    EXPECT_EQ(screen_text(m), std::string(23, '|'));
    EXPECT_EQ(m.cursor(), Cursor{});
    EXPECT_EQ(m.modes(), Modes{});
    EXPECT_EQ(pen_text(m.pen()), pen_text({}));
    EXPECT_EQ(m.charsets(), vt::Charsets{});
    EXPECT_EQ(m.scroll_region(), (vt::ScrollRegion{0, 23}));
    EXPECT_TRUE(m.at_ground());
}

// ---- Invalid UTF-8 ----

struct Utf8Case {
    // Split before a following "a", which would otherwise be read as part of the hex escape.
    const char* bytes;
    const char* text;
};

// Each maximal invalid subpart is one U+FFFD; what follows is read afresh.
constexpr Utf8Case invalid_utf8_cases[] = {
    {"\x80" "a", "\uFFFD" "a"},                                  // a lone continuation
    {"\xbf\xbf" "a", "\uFFFD\uFFFD" "a"},
    {"\xc3" "a", "\uFFFD" "a"},                                  // a lead, then ASCII
    {"\xe6\xbc" "a", "\uFFFD" "a"},
    {"\xf0\x9f\x98" "a", "\uFFFD" "a"},
    {"\xc3\xc3\xa9", "\uFFFD\u00e9"},                            // a lead, then a lead
    {"\xc0\xaf" "a", "\uFFFD\uFFFD" "a"},                        // overlong '/'
    {"\xe0\x80\xaf" "a", "\uFFFD\uFFFD\uFFFD" "a"},
    {"\xf0\x80\x80\xaf" "a", "\uFFFD\uFFFD\uFFFD\uFFFD" "a"},
    {"\xed\xa0\x80" "a", "\uFFFD\uFFFD\uFFFD" "a"},              // surrogates
    {"\xed\xbf\xbf" "a", "\uFFFD\uFFFD\uFFFD" "a"},
    {"\xf4\x90\x80\x80" "a", "\uFFFD\uFFFD\uFFFD\uFFFD" "a"},    // past U+10FFFF
    {"\xf5" "a", "\uFFFD" "a"},
    {"\xfe\xff" "a", "\uFFFD\uFFFD" "a"},
    {"\xe6\xbc\x1b[1mx", "\uFFFD" "x"},                          // ESC still acts
};

// E6 BC is a good start of a character, so both bytes make one mark. E0 80 is not, as 80 can't
// follow E0, so E0 80 AF makes three.
TEST(ScreenModelUtf8, InvalidSequencesShowReplacementCharacters) {
    for (const Utf8Case& c : invalid_utf8_cases) {
        SCOPED_TRACE(c.bytes);
        const ScreenModel m = fed(c.bytes);
        EXPECT_EQ(row_text(m, 0), c.text);
        // Every row ends in a complete character, so no sequence may be left waiting for more
        // bytes.
        EXPECT_TRUE(m.at_ground());
    }
}

// Latin-1 "é\nÍi": E9 and CD are leads without their continuations. LF keeps the column.
TEST(ScreenModelUtf8, Latin1TextShowsReplacementCharacters) {
    // E9 is given up at the LF, which still acts: the mark takes column 0 and the next row starts
    // at column 1. CD is given up at the i, which follows it in column 2.
    const ScreenModel m = fed("\xe9\x0a\xcd\x69", {10, 3});
    EXPECT_EQ(row_text(m, 0), "\uFFFD");
    EXPECT_EQ(row_text(m, 1), " \uFFFDi");
    EXPECT_EQ(m.cursor(), (Cursor{3, 1, false}));
    EXPECT_TRUE(m.at_ground());
}

struct EightBitCase {
    const char* bytes;
    const char* text;
    int column;  // of the cursor
};

// C3 A9 is é in UTF-8 but two characters here. The column catches what the text alone could miss,
// such as a C1 byte that moved the cursor.
constexpr EightBitCase eight_bit_cases[] = {
    {"\xe9", "\u00e9", 1},
    {"\xc3\xa9", "\u00c3\u00a9", 2},
    {"a\x80\x81\x91\x99" "b", "ab", 2},  // C1 bytes show nothing
    {"\xa0\xff", "\u00a0\u00ff", 2},
};

TEST(ScreenModelUtf8, EightBitBytesAreTheirOwnCharacters) {
    for (const EightBitCase& c : eight_bit_cases) {
        SCOPED_TRACE(c.bytes);
        // The encoding is given here; the other tests leave it out and have their bytes read as
        // UTF-8.
        const ScreenModel m = fed(c.bytes, {80, 24}, vt::Encoding::EightBit);
        EXPECT_EQ(row_text(m, 0), c.text);
        EXPECT_EQ(m.cursor().column, c.column);
    }
}

}  // namespace
