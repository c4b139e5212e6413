// A pop-up over a program's screen gives it back exactly: everything the relay
// wrote to the terminal, replayed into a second screen model, leaves that screen,
// its cursor, its pen, character sets and modes as they were before the hot key.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "host/reference_terminal.hpp"
#include "host/relay_fixture.hpp"

namespace {

using host_testing::RelayRun;

constexpr int columns = 80;
constexpr int rows = 24;

// The user's terminal's state: every cell and line, the cursor, the pen, the
// character sets and the modes.
struct TerminalState {
    std::vector<vt::Cell> cells;
    std::vector<vt::Line> lines;
    vt::Cursor cursor;
    vt::Pen pen;
    vt::Charsets charsets;
    vt::Modes modes;
};

TerminalState state_of(const host_testing::ReferenceTerminal& terminal) {
    TerminalState s;
    const vt::ScreenModel& m = terminal.model();
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) s.cells.push_back(m.cell(col, row));
        s.lines.push_back(m.line(row));
    }
    s.cursor = m.cursor();
    s.pen = m.pen();
    s.charsets = m.charsets();
    s.modes = m.modes();
    return s;
}

void expect_same(const TerminalState& a, const TerminalState& b) {
    for (std::size_t i = 0; i < a.cells.size(); ++i) {
        ASSERT_TRUE(host_testing::same_cell(a.cells[i], b.cells[i])) << "row " << i / columns << " column " << i % columns;
    }
    for (std::size_t i = 0; i < a.lines.size(); ++i) EXPECT_EQ(a.lines[i], b.lines[i]) << "line " << i;
    EXPECT_EQ(a.cursor.row, b.cursor.row);
    EXPECT_EQ(a.cursor.column, b.cursor.column);
    EXPECT_EQ(a.cursor.pending_wrap, b.cursor.pending_wrap);
    EXPECT_TRUE(a.pen == b.pen);
    EXPECT_TRUE(a.charsets == b.charsets);
    EXPECT_TRUE(a.modes == b.modes);
}

// On rows 0 to 9 the window's left edge (column 10) cuts a wide character in two.
std::string lines_of_colour() {
    std::string out;
    for (int row = 0; row < rows - 1; ++row) {
        out += "\x1b[3" + std::to_string(row % 8) + "m" + std::to_string(row) + " \x1b[1;4mbold\x1b[22;24m";
        out += " \xe6\xbc\xa2\xe5\xad\x97 \x1b[38;5;208m256\x1b[38;2;10;200;30m rgb \x1b[3mitalic\x1b[0m";
        out += std::string(static_cast<std::size_t>(row), '.') + "\r\n";
    }
    return out;
}

// Keys typed at the user's terminal, and what the relay writes back until it has
// been quiet for `quiet_ms`, fed to `terminal`.
void type_and_show(RelayRun& run, host_testing::ReferenceTerminal& terminal, const char* keys, int quiet_ms) {
    run.terminal().type(keys);
    terminal.feed(run.read_terminal(1 << 20, 1000, quiet_ms));
}

struct Case {
    const char* what;
    std::string screen;  // the program's output before the hot key
};

// What the program leaves: its cursor saved (DECSC) at row 5 column 5, then moved
// on, with a pen of its own.
const std::string saved_cursor_then_pen = "\x1b[5;5H\x1b" "7\x1b[20;30H\x1b[1;33;44m";

TEST(PopupRestore, TheProgramsScreenCursorAndPenComeBack) {
    const Case cases[] = {
        {"colours, attributes and wide characters cut by the window's edge",
         "\x1b[H\x1b[2J" + lines_of_colour() + saved_cursor_then_pen},
        {"the alternate screen, a hidden cursor and a scroll region",
         "\x1b[?1049h\x1b[H\x1b[2J\x1b[?25l" + lines_of_colour() + "\x1b[3;20r" + saved_cursor_then_pen},
        {"a double-width line and a double-height pair under the window",
         "\x1b[H\x1b[2J" + lines_of_colour() + "\x1b[8;1H\x1b#6\x1b[10;1H\x1b#3\x1b[11;1H\x1b#4" + saved_cursor_then_pen},
        {"the whole screen in reverse video", "\x1b[?5h\x1b[H\x1b[2J" + lines_of_colour() + saved_cursor_then_pen},
        {"origin mode, insert mode and the line-drawing set",
         "\x1b[H\x1b[2J" + lines_of_colour() + "\x1b[4;18r\x1b[?6h\x1b[4h\x1b(0\x1b[2;7H" +
             "\x1b" "7\x1b[3;4H\x1b[7m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The program writes its screen, waits for a key, then restores its own
        // saved cursor and writes an X there.
        std::string screen_file = std::string(::testing::TempDir()) + "screen" + std::to_string(::getpid());
        { std::FILE* f = std::fopen(screen_file.c_str(), "wb"); std::fwrite(c.screen.data(), 1, c.screen.size(), f); std::fclose(f); }
        RelayRun run("cat " + screen_file + "; head -c 1 >/dev/null; printf '\\0338X'", columns, rows);
        ASSERT_TRUE(run.started());
        run.start();
        host_testing::ReferenceTerminal terminal(columns, rows);
        terminal.feed(run.read_terminal(c.screen.size()));
        TerminalState before = state_of(terminal);

        type_and_show(run, terminal, "\x1b" "1", 50);
        for (int row = 5; row <= 15; ++row) {  // its frame, on double-width lines too
            EXPECT_EQ(terminal.cell(10, row).character, U'\u2588') << row;
            EXPECT_EQ(terminal.cell(70, row).character, U'\u2588') << row;
        }
        for (const char* keys : {"12+30\r", "\x1b" "f", "2*sin(30)\r", "\x1bm", "\x1b" "2", "\x1bm"}) {
            type_and_show(run, terminal, keys, 50);
        }
        type_and_show(run, terminal, "\x1b", 150);  // the ESC key, once its time-out has passed
        expect_same(before, state_of(terminal));

        type_and_show(run, terminal, "z", 50);
        EXPECT_EQ(run.wait(), 0);
        const int saved_column = c.screen.find("\x1b[?6h") != std::string::npos ? 6 : 4;
        EXPECT_EQ(terminal.cell(saved_column, 4).character, U'X')
            << "the program's saved cursor moved";
        std::remove(screen_file.c_str());
    }
}


// A program that has written into the last column has its cursor waiting to
// wrap: after the pop-up its next character still goes to the next line; one
// that moved its cursor back onto that column writes over it.
TEST(PopupRestore, ACursorWaitingToWrapStillWaits) {
    struct Case {
        const char* what;
        const char* screen;
        struct {
            int row, column;
        } next;  // where the program's next character lands
    };
    const Case cases[] = {
        {"a character in the last column", "\\033[12;76Hwrap!", {12, 0}},
        {"a wide character in the last two, then a colour and a hidden cursor",
         "\\033[12;79H\\346\\274\\242\\033[31m\\033[?25l", {12, 0}},
        {"the cursor moved back onto the last column", "\\033[12;76Hwrap!\\033[12;80H", {11, 79}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RelayRun run(std::string("printf '") + c.screen + "'; head -c 1 >/dev/null; printf Y", columns, rows);
        ASSERT_TRUE(run.started());
        run.start();
        host_testing::ReferenceTerminal terminal(columns, rows);
        terminal.feed(run.read_terminal(1 << 20, 1000, 100));
        TerminalState before = state_of(terminal);

        type_and_show(run, terminal, "\x1b" "1", 50);
        type_and_show(run, terminal, "\x1b", 150);
        expect_same(before, state_of(terminal));

        type_and_show(run, terminal, "z", 50);
        EXPECT_EQ(run.wait(), 0);
        EXPECT_EQ(terminal.cell(c.next.column, c.next.row).character, U'Y');
    }
}


// The hot key while the terminal has had only part of a sequence: the window opens
// at once, not drawn into the sequence, and the sequence ends as the program ends
// it, as if no window had been there: in colour, or (\e[3R) as a sequence of its own.
TEST(PopupRestore, TheWindowIsNotDrawnIntoAnUnfinishedSequence) {
    struct Case {
        const char* what;
        const char* program;
        const char* shown;
        bool red;  // whether the text shows in red
    };
    const Case cases[] = {
        {"ended while the window is open", "stty -echo; printf 'start \\033[3'; sleep 0.25; printf '1mRED\\033[0m'; head -c 1 >/dev/null", "start RED   ", true},
        {"ended after the window", "stty -echo; printf 'start \\033[3'; head -c 1 >/dev/null; printf 'RED'", "start ED    ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RelayRun run(c.program, columns, rows);
        ASSERT_TRUE(run.started());
        run.start();
        host_testing::ReferenceTerminal terminal(columns, rows);
        terminal.feed(run.read_terminal(1 << 20, 1000, 120));
        type_and_show(run, terminal, "\x1b" "1", 500);
        EXPECT_EQ(terminal.cell(10, 5).character, U'\u2588') << "the window opens";
        type_and_show(run, terminal, "\x1b", 150);
        type_and_show(run, terminal, "z", 100);
        EXPECT_EQ(run.wait(), 0);
        std::string shown;
        for (int col = 0; col < 12; ++col) {
            const char32_t ch = terminal.cell(col, 0).character;
            shown += ch == 0 ? ' ' : static_cast<char>(ch);
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(terminal.cell(6, 0).pen.foreground == vt::Colour::palette16(1), c.red);
    }
}

}  // namespace
