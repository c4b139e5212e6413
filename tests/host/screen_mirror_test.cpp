// The mirror fed late and in pieces, its backlog cut short, holds the same screen
// as a libvterm fed everything at once.
#include "host/screen_mirror.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vterm.h>

#include "host/output_scanner.hpp"
#include "host/reference_terminal.hpp"

namespace {

constexpr host::TerminalSize size{80, 24};

// Cell by cell: characters, colours and attributes; and the cursor.
void expect_same_screen(const host::ScreenMirror& mirror, const host_testing::ReferenceTerminal& reference) {
    using host_testing::cell_of;
    for (int row = 0; row < size.rows; ++row) {
        for (int col = 0; col < size.columns; ++col) {
            ASSERT_TRUE(host_testing::same_cell(cell_of(mirror.screen(), col, row), cell_of(reference.screen(), col, row)))
                << "row " << row << " column " << col;
        }
    }
    VTermPos actual = host_testing::cursor_of(mirror.vterm()), expected = host_testing::cursor_of(reference.vterm());
    EXPECT_EQ(actual.row, expected.row);
    EXPECT_EQ(actual.col, expected.col);
}

// Appends `output` as the relay does: in random pieces, each cut at the last
// ground state, the rest held for the next piece.
void feed_in_pieces(host::ScreenMirror& mirror, const std::string& output, unsigned seed) {
    std::mt19937 random(seed);
    host::OutputScanner scanner;
    scanner.set_rows(size.rows);
    std::size_t start = 0;
    std::size_t scanned = 0;
    while (start < output.size()) {
        std::size_t end = std::min(output.size(), scanned + 1 + random() % 9000);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(output.data());
        std::size_t done = scanner.scan({bytes + scanned, end - scanned});
        std::size_t ground = done > 0 ? scanned + done : start;  // no piece ended: nothing to append
        bool at_ground = true;
        scanned = end;
        if (end == output.size()) {
            at_ground = scanner.at_ground();
            ground = end;
        }
        if (ground <= start) continue;
        mirror.append({bytes + start, ground - start}, {at_ground, scanner.full_scroll_region(), scanner.take_plain()});
        start = ground;
        if (random() % 40 == 0) mirror.feed_some();  // now and then the relay is idle
    }
    mirror.catch_up();
}

std::string repeated(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

std::string coloured_lines(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += "\x1b[0;3" + std::to_string(i % 8) + "m" + std::to_string(i) + " caf\xc3\xa9 \xe6\xbc\xa2\xe5\xad\x97";
        if (i % 5 == 0) out += "\x1b[1;4;44m bold under blue";
        if (i % 9 == 0) out += std::string(100, 'w');  // wraps
        if (i % 4 == 0) out += "\x1b[m";
        out += "\r\n";
    }
    return out + "\x1b[7mlast line, reversed";
}

struct Case {
    const char* what;
    std::string output;
    double most_fed;  // of the output: a backlog of plain scrolling text is cut short
};

TEST(ScreenMirror, FedLateAndInPiecesEqualsFedAtOnce) {
    const Case cases[] = {
        {"plain scrolling text with colours", coloured_lines(20000), 0.5},
        {"a scroll region set before", "\x1b[5;20r" + coloured_lines(20000), 1.0},
        {"a scroll region set and reset", "\x1b[5;20r\x1b[r" + coloured_lines(20000), 0.5},
        {"cursor moves among the lines", coloured_lines(9000) + "\x1b[3;7Hx\x1b[2K" + coloured_lines(9000), 0.8},
        {"the alternate screen", coloured_lines(3000) + "\x1b[?1049h\x1b[2J\x1b[Hfull screen\x1b[10;10Hhere", 1.0},
        {"short output", "hello\r\nworld", 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::ScreenMirror mirror(size, true);
        feed_in_pieces(mirror, c.output, 7);
        host_testing::ReferenceTerminal reference(size.columns, size.rows);
        reference.feed(c.output);
        expect_same_screen(mirror, reference);
        EXPECT_LE(static_cast<double>(mirror.fed_bytes()), c.most_fed * static_cast<double>(c.output.size()));
    }
}

// REP (CSI b) repeats the last character written, as that many characters written
// one after another: libvterm alone loops for ever on a REP before any character,
// and writes past the end of the line when it repeats a wide one up to it.
TEST(ScreenMirror, TakesARepeatAsTheCharactersItRepeats) {
    struct Case {
        const char* what;
        std::string output;
        std::string written;  // what the screen must show
    };
    const Case cases[] = {
        {"before any character", "\x1b[5bx", "x"},
        {"of a narrow character, with a default count", "ab\x1b[b\x1b[3bc", "abbbbbc"},
        {"of a wide character past the line's end", " \xe6\xbc\xa2\x1b[314b", " " + repeated("\xe6\xbc\xa2", 315)},
        {"with a private marker or an intermediate: another sequence", "a\x1b[?3b\x1b[3 b", "a"},
        {"after a control and a sequence", "z\r\x1b[1m\x1b[2b", "z\r\x1b[1mzz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host_testing::ReferenceTerminal reference(size.columns, size.rows);
        reference.feed(c.written);
        host::ScreenMirror mirror(size, true);
        mirror.append({reinterpret_cast<const std::uint8_t*>(c.output.data()), c.output.size()}, {true, true, false});
        mirror.catch_up();
        expect_same_screen(mirror, reference);
    }
}

// libvterm sets or resets only the first mode a sequence names; the mirror takes
// every one, as a terminal does: here insert mode, by what a Z written over an A
// leaves of it.
TEST(ScreenMirror, TakesEveryModeASequenceNames) {
    struct Case {
        const char* output;
        bool insert;
    };
    const Case cases[] = {
        {"\x1b[4h", true}, {"\x1b[4h\x1b[1;4l", false}, {"\x1b[2;4h", true}, {"\x1b[4h\x1b[;4l", false},
        {"\x1b[?25;4h", false},  // a private mode 4 is another mode
        {"\x1b]0;x\x07\x1b[4h", true},           // an OSC ends at one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        host::ScreenMirror mirror(size, true);
        const std::string output = std::string(c.output) + "\x1b[1;1HAB\x1b[1;1HZ";
        mirror.append({reinterpret_cast<const std::uint8_t*>(output.data()), output.size()}, {true, true, false});
        mirror.catch_up();
        VTermScreenCell cell{};
        vterm_screen_get_cell(mirror.screen(), {0, 1}, &cell);
        EXPECT_EQ(cell.chars[0], static_cast<std::uint32_t>(c.insert ? 'A' : 'B'));
    }
}

// libvterm writes past its argument array on a control sequence of more than 16
// arguments, which real programs send (colours in colon form for fore- and
// background and underline), and past a line on a C1 control in insert mode; the
// mirror gives it the first 16 arguments, no C1 control, and goes on.
TEST(ScreenMirror, TakesControlSequencesOfManyArguments) {
    struct Case {
        const char* what;
        std::string output;
        VTermPos x;                 // where the X lands
        int red, green, blue;       // its foreground
    };
    const Case cases[] = {
        {"SGR in colon form", "\x1b[38:2:59:66:97;48:2:36:40:59;58:2:224:175:104;4:3mX", {0, 0}, 59, 66, 97},
        {"a cursor move padded with empty arguments", "\x1b[3;5" + std::string(40, ';') + "HX", {2, 4}, -1, 0, 0},
        {"many long arguments, and one more sequence", "\x1b[" + std::string(30, '1') + std::string(30, ';') +
                                                           "m\x1b[2;3HX", {1, 2}, -1, 0, 0},
        {"a C1 control in UTF-8, in insert mode", "\x1b[4h\xc2\x81\x1b[4l\x1b[2;3HX", {1, 2}, -1, 0, 0},
        {"an escape with an intermediate before its [", "\x1b)[3;5" + std::string(40, ';') + "HX", {2, 4}, -1, 0, 0},
        {"an escape with bytes of no sequence before its [", "\x1b\xd1\xd1[3;5" + std::string(40, ';') + "HX", {2, 4}, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::ScreenMirror mirror(size, true);
        mirror.append({reinterpret_cast<const std::uint8_t*>(c.output.data()), c.output.size()}, {true, true, false});
        mirror.catch_up();
        VTermScreenCell cell{};
        vterm_screen_get_cell(mirror.screen(), c.x, &cell);
        EXPECT_EQ(cell.chars[0], static_cast<std::uint32_t>('X'));
        if (c.red >= 0) {
            ASSERT_TRUE(VTERM_COLOR_IS_RGB(&cell.fg));
            EXPECT_EQ(cell.fg.rgb.red, c.red);
            EXPECT_EQ(cell.fg.rgb.green, c.green);
            EXPECT_EQ(cell.fg.rgb.blue, c.blue);
        }
    }
}

}  // namespace

namespace {

TEST(ScreenMirror, AnEightBitLocalesTextKeepsItsEighthBit) {
    host::ScreenMirror mirror(size, false);
    const std::string output = "caf\xe9 na\xefve \xa3";
    mirror.append({reinterpret_cast<const std::uint8_t*>(output.data()), output.size()}, {true, true, true});
    mirror.catch_up();
    const char32_t expected[] = {U'c', U'a', U'f', U'\u00e9', U' ', U'n', U'a', U'\u00ef', U'v', U'e', U' ', U'\u00a3'};
    for (int col = 0; col < static_cast<int>(std::size(expected)); ++col) {
        EXPECT_EQ(host_testing::cell_of(mirror.screen(), col, 0).chars[0], expected[col]) << "column " << col;
    }
}

}  // namespace

namespace {

// Whether the character written next wraps to the next line: libvterm's answer
// for the output before it, the one the mirror must give.
bool next_character_wraps(const std::string& output) {
    host_testing::ReferenceTerminal reference(size.columns, size.rows);
    reference.feed(output);
    const VTermPos before = host_testing::cursor_of(reference.vterm());
    reference.feed("q");
    const VTermPos after = host_testing::cursor_of(reference.vterm());
    return after.row == before.row + 1 && after.col == 1;
}

// The cursor waits to wrap after a character in the last column (on a wide
// character's left half), until something moves it: libvterm keeps that to
// itself, and the pop-up needs it to give the cursor back.
TEST(ScreenMirror, KnowsWhenTheCursorWaitsToWrap) {
    const std::string last_column = "\x1b[10;80H";
    const char* const after[] = {
        "",         "\x1b[1;31m", "\x1b[?25l", "\x1b[?2004h", "\x1b[4h",    "\x1b(0",      "\x1b" "7",  "\x0e\x0f",
        "\a",       "\t",         "\x1b]0;title\a", "\x1bPq\x1b\\", "\x1b[6n", "\x1b[K",  "\x1b[X",     "\x1b[L",
        "\x1b[S",   "\x1b[?1049h", "\x1b[2 q", "\b",          "\n",        "\r",        "\x1b[10;80H",
        "\x1b[0C",  "\x1b[A",     "\x1b" "8", "\x1b" "D", "\x1b[?6h",    "\x1b[5;10r", "\x1b[?1049h\x1b[?1049l",
        "\x1b" "7\x1b[H\x1b" "8", "\x1b" "7\x1b" "8",
    };
    struct Start {
        const char* what;
        std::string output;
    };
    const Start starts[] = {
        {"a character in the last column", last_column + "w"},
        {"a wide character in the last two", "\x1b[10;79H\xe6\xbc\xa2"},
        {"a character before the last column", "\x1b[10;79Hw"},
        {"a REP that ends in the last column", "\x1b[10;77Hw\x1b[3b"},
    };
    for (const Start& start : starts) {
        for (const char* sequence : after) {
            const std::string output = start.output + sequence;
            SCOPED_TRACE(std::string(start.what) + " then " + ::testing::PrintToString(std::string(sequence)));
            host::ScreenMirror mirror(size, true);
            mirror.append({reinterpret_cast<const std::uint8_t*>(output.data()), output.size()}, {true, true, false});
            mirror.catch_up();
            EXPECT_EQ(mirror.waits_to_wrap(), next_character_wraps(output));
        }
    }
}

}  // namespace

namespace {

// A soft reset (DECSTR) gives G0 to G3 back as ASCII, and GL to G0, and ends insert
// mode, as the terminal does; libvterm alone would go on drawing a q as a line, or
// pushing the line's characters right.
TEST(ScreenMirror, ASoftResetGivesTheCharacterSetsBackAndEndsInsertMode) {
    for (const char* output : {"\x1b(0\x1b[!pq", "\x1b)0\x0e\x1b[!pq", "\x1b[38;\x1b(0\x1b[1;2!pq",
                               "ab\x1b[4h\x1b[!p\x1b[Hq"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(output)));
        host::ScreenMirror mirror(size, true);
        mirror.append({reinterpret_cast<const std::uint8_t*>(output), std::strlen(output)}, {true, true, false});
        mirror.catch_up();
        EXPECT_EQ(host_testing::cell_of(mirror.screen(), 0, 0).chars[0], U'q');
        EXPECT_NE(host_testing::cell_of(mirror.screen(), 1, 0).chars[0], U'a');
    }
}

}  // namespace
