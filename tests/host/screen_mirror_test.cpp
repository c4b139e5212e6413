// The mirror fed late and in pieces, its backlog cut short, holds the same screen
// as a libvterm fed everything at once.
#include "host/screen_mirror.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vterm.h>

#include "host/output_scanner.hpp"

namespace {

constexpr host::TerminalSize size{80, 24};

// Cell by cell: characters, colours and attributes; and the cursor.
void expect_same_screen(const host::ScreenMirror& mirror, VTerm* reference) {
    VTermScreen* actual = mirror.screen();
    VTermScreen* expected = vterm_obtain_screen(reference);
    for (int row = 0; row < size.rows; ++row) {
        for (int col = 0; col < size.columns; ++col) {
            VTermScreenCell a{}, e{};
            vterm_screen_get_cell(actual, {row, col}, &a);
            vterm_screen_get_cell(expected, {row, col}, &e);
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << col);
            ASSERT_EQ(a.chars[0], e.chars[0]);
            ASSERT_EQ(a.width, e.width);
            ASSERT_TRUE(vterm_color_is_equal(&a.fg, &e.fg));
            ASSERT_TRUE(vterm_color_is_equal(&a.bg, &e.bg));
            ASSERT_EQ(a.attrs.bold, e.attrs.bold);
            ASSERT_EQ(a.attrs.underline, e.attrs.underline);
            ASSERT_EQ(a.attrs.reverse, e.attrs.reverse);
        }
    }
    VTermPos ca{}, ce{};
    vterm_state_get_cursorpos(vterm_obtain_state(mirror.vterm()), &ca);
    vterm_state_get_cursorpos(vterm_obtain_state(reference), &ce);
    EXPECT_EQ(ca.row, ce.row);
    EXPECT_EQ(ca.col, ce.col);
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
        VTerm* reference = vterm_new(size.rows, size.columns);
        vterm_set_utf8(reference, 1);
        VTermScreen* screen = vterm_obtain_screen(reference);
        vterm_screen_enable_altscreen(screen, 1);
        vterm_screen_reset(screen, 1);
        vterm_input_write(reference, c.output.data(), c.output.size());
        expect_same_screen(mirror, reference);
        vterm_free(reference);
        EXPECT_LE(static_cast<double>(mirror.fed_bytes()), c.most_fed * static_cast<double>(c.output.size()));
    }
}

// A program whose output starts with a REP (CSI b) before any character: libvterm
// alone loops for ever on it. The mirror takes it, and a fresh one shows no trace of
// what keeps it from looping.
TEST(ScreenMirror, TakesARepeatBeforeAnyCharacter) {
    VTerm* reference = vterm_new(size.rows, size.columns);
    vterm_set_utf8(reference, 1);
    vterm_screen_enable_altscreen(vterm_obtain_screen(reference), 1);
    vterm_screen_reset(vterm_obtain_screen(reference), 1);
    host::ScreenMirror fresh(size, true);
    expect_same_screen(fresh, reference);
    vterm_free(reference);

    host::ScreenMirror mirror(size, true);
    const std::string output = "\x1b[5bx";
    mirror.append({reinterpret_cast<const std::uint8_t*>(output.data()), output.size()}, {true, true, false});
    mirror.catch_up();
    VTermPos cursor{};
    vterm_state_get_cursorpos(vterm_obtain_state(mirror.vterm()), &cursor);
    EXPECT_EQ(cursor.row, 0);
    EXPECT_GE(cursor.col, 1);  // past the x
}

// libvterm writes past its argument array on a control sequence of more than 16
// arguments, which real programs send (colours in colon form for fore- and
// background and underline); the mirror gives it the first 16 and goes on.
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
