// A window opened in the middle of the program's output: what was pending is
// ended, written again after the window, and completed by what the program writes
// next, so that the terminal ends as if no window had been there.
#include "host/relay/unfinished_output.hpp"

#include <gtest/gtest.h>

#include <string>

#include "host/reference_terminal.hpp"

namespace {

// The span points into the string's own storage, so the string must outlive it; a temporary serves
// only until the end of the full expression.
std::span<const std::uint8_t> bytes_of(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Cells of width 0 add nothing, so an index into the result need not be a screen column.
// Characters from 80h up all read as '#', which is why the main test also compares cell by cell.
std::string row_text(const vt::ScreenModel& m, int row) {
    std::string out;
    for (int c = 0; c < m.size().columns; ++c) {
        const vt::Cell cell = m.cell(c, row);
        if (cell.width == 0) continue;
        out += cell.character == vt::erased ? ' ' : cell.character < 0x80 ? static_cast<char>(cell.character) : '#';
    }
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is empty.
    return out.substr(0, out.find_last_not_of(' ') + 1);
}

// The relay's part: the program's output in two pieces, a window between them.
struct Relay {
    // Both screens get the program's bytes, but only the terminal gets the window's. The size must
    // match the reference screen the test compares with.
    vt::ScreenModel model{{40, 5}};
    host_testing::ReferenceTerminal terminal{40, 5};
    host::UnfinishedOutput unfinished;
    std::string waiting;  // read, not yet handed on

    void hand_on(const std::string& bytes) {
        model.feed(bytes);
        terminal.feed(bytes);
    }
    void read(const std::string& piece) {
        waiting += piece;
        // Dropping may end partway through the piece. Then only the dropped bytes are erased and
        // the rest goes on below in the same call; otherwise nothing is handed on.
        if (unfinished.dropping()) waiting.erase(0, unfinished.drop(bytes_of(waiting)));
        if (unfinished.dropping()) return;
        // A split character stays behind: of "a\xe6\xbc" the tail is 2, so "a" is handed on and
        // two bytes wait for the next piece.
        const std::size_t tail = host::unfinished_utf8_tail(bytes_of(waiting));
        hand_on(waiting.substr(0, waiting.size() - tail));
        waiting.erase(0, waiting.size() - tail);
    }
    void open_and_close_window() {
        // The order matters: the pending sequence is ended on both screens first, the window is
        // drawn next, and only then is the replay fed, which may leave both inside a sequence
        // again.
        const std::string_view end = unfinished.end(model);
        model.feed(end);
        terminal.feed(end);
        EXPECT_TRUE(model.at_ground());
        EXPECT_TRUE(terminal.model().at_ground()) << "the window would be drawn inside a sequence";
        // The literals are split because a hex escape takes every hex digit after it, so "\x1b7"
        // would be one escape. The window uses the fourth row, which no case writes to.
        terminal.feed("\x1b" "7\x1b[4;1HWINDOW\x1b[4;1H\x1b[2K\x1b" "8");  // drawn and painted back, at ground
        const std::span<const std::uint8_t> replay = unfinished.take_replay();
        terminal.feed({reinterpret_cast<const char*>(replay.data()), replay.size()});
        model.feed(replay);
    }
};

TEST(UnfinishedOutput, TheProgramsNextOutputCompletesWhatWasPending) {
    const std::string long_string(100 * 1024, 'a');
    struct Case {
        const char* what;
        std::string before, after;
    };
    const Case cases[] = {
        {"half a CSI", "start \x1b[3", "1mRED\x1b[m"},
        {"a lone ESC", "x\x1b", "[31mX"},
        {"a UTF-8 character split", "a\xe6\xbc", "\xa2z"},
        {"an OSC title", "t\x1b]0;ti", "tle\aX"},
        {"a hyperlink's OSC", "\x1b]8;;http://ex", "ample/\x1b\\link\x1b]8;;\x1b\\"},
        {"an APC string", "p\x1b_hello", " world\x1b\\X"},
        {"a short DCS", "d\x1bPq#0;2;0;0;0", "#0~~\x1b\\X"},
        {"a DCS with an ESC split from its ST", "d\x1bPqdata\x1b", "\\X"},
        {"a DCS too long to keep", "i\x1bP" + long_string, long_string + "\x1b\\X"},
        {"a long APC ended by another sequence", "i\x1b_" + long_string, "aa\x1b[31mX"},
        {"nothing pending", "plain", " text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected screen comes from the same bytes fed in one piece, with no window.
        vt::ScreenModel without_window({40, 5});
        without_window.feed(c.before + c.after);
        Relay relay;
        relay.read(c.before);
        relay.open_and_close_window();
        relay.read(c.after);
        for (int row = 0; row < 5; ++row) {
            EXPECT_EQ(row_text(relay.terminal.model(), row), row_text(without_window, row)) << "row " << row;
            EXPECT_EQ(row_text(relay.model, row), row_text(without_window, row)) << "the model, row " << row;
            for (int col = 0; col < 40; ++col) {
                // Links compare by what they link to: each model numbers its own.
                vt::Cell shown = relay.terminal.cell(col, row), expected = without_window.cell(col, row);
                EXPECT_EQ(relay.terminal.model().link(shown.pen.link).uri, without_window.link(expected.pen.link).uri);
                shown.pen.link = expected.pen.link = 0;
                // A mismatch here ends the whole test, later cases included, instead of reporting
                // up to 200 cells.
                ASSERT_TRUE(host_testing::same_cell(shown, expected)) << col << "," << row;
            }
        }
        EXPECT_EQ(relay.terminal.model().cursor(), without_window.cursor());
        EXPECT_EQ(relay.model.pen(), without_window.pen());
        EXPECT_TRUE(relay.model.at_ground());
    }
}

TEST(UnfinishedOutput, AUtf8CharacterWaitsForItsLastBytes) {
    struct Case {
        const char* bytes;
        std::size_t waiting;
    };
    // Bytes that cannot begin a character, such as 80h or FFh, count 0: held back, they would wait
    // for a completion that never comes.
    const Case cases[] = {
        {"ab", 0},        {"a\xc3", 1},         {"a\xc3\xa9", 0},     {"\xe6\xbc", 2},  {"\xe6\xbc\xa2", 0},
        {"\xf0\x9f\x98", 3}, {"\xf0\x9f\x98\x80", 0}, {"\x80\x80", 0}, {"\xff", 0},      {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(host::unfinished_utf8_tail(bytes_of(c.bytes)), c.waiting);
    }
}

}  // namespace
