// The pop-up's drawing against a second screen model that reads what it writes,
// as the user's terminal does: cells of the window land where text memory has
// them, and once it has closed the program's next output (a REP too) lands on the
// terminal as on the program's screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/null_source.hpp"
#include "host/popup/popup_screen.hpp"
#include "host/reference_terminal.hpp"

namespace {

constexpr int columns = 80;
constexpr int rows = 24;
constexpr std::uint8_t window_attribute = 0x1F;

// A program's screen model and the user's terminal, fed the program's output
// alike, with the pop-up drawing over them.
struct PopupOverProgram {
    vt::ScreenModel program{{columns, rows}};
    host_testing::ReferenceTerminal terminal{columns, rows};
    host_testing::NullSource none;
    pc::Machine pc{none, host::text_columns_for(columns)};
    host::PopupScreen popup{host::ColourMode::Palette16, host::GlyphSet::Utf8};
    std::vector<std::pair<std::uint8_t, std::uint8_t>> projection;  // text memory's character and attribute

    void program_writes(std::string_view bytes) {
        program.feed(bytes);
        terminal.feed(bytes);
    }
    // The hot key, then window cells written into text memory at once and drawn.
    void open_with(const std::vector<std::pair<int, int>>& cells) {
        popup.project(pc, program);
        projection.clear();
        for (int row = 0; row < pc::text_rows; ++row) {
            for (int column = 0; column < pc.column_count(); ++column) {
                projection.push_back({pc.cell_character(column, row), pc.cell_attribute(column, row)});
            }
        }
        draw(cells);
    }
    void draw(const std::vector<std::pair<int, int>>& cells) {
        for (const auto& [column, row] : cells) pc.set_cell(column, row, 'A', window_attribute);
        terminal.feed(popup.render(pc, program));
    }
    // As the relay does on a resize while the window is open: all drawn again.
    void resize(vt::Size size) {
        program.resize(size);
        terminal.resize(size);
        popup.invalidate();
        terminal.feed(popup.render(pc, program));
    }
    // ESC: text memory is the program's screen again.
    void close() {
        for (std::size_t i = 0; i < projection.size(); ++i) {
            const int row = static_cast<int>(i) / pc.column_count(), column = static_cast<int>(i) % pc.column_count();
            pc.set_cell(column, row, projection[i].first, projection[i].second);
        }
        terminal.feed(popup.render(pc, program));
        ASSERT_FALSE(popup.active());
    }
    void expect_same_screen() const {
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                ASSERT_TRUE(host_testing::same_cell(terminal.cell(column, row), program.cell(column, row)))
                    << "row " << row << " column " << column;
            }
        }
    }
};

// A line feed onto a double-width or double-height line brings the cursor into
// its shown half: a window cell two rows below another, past that half, is
// reached by position.
TEST(PopupDrawing, AWindowCellAcrossADoubleWidthLineLandsInItsColumn) {
    for (const char* line_size : {"\x1b#6", "\x1b#3"}) {
        SCOPED_TRACE(line_size);
        auto screen = std::make_unique<PopupOverProgram>();
        screen->program_writes(std::string("\x1b[2;1H") + line_size + "\x1b[H");
        screen->open_with({{60, 0}, {70, 2}});
        EXPECT_EQ(screen->terminal.cell(70, 2).character, U'A');
        EXPECT_EQ(screen->terminal.cell(48, 2).character, vt::erased);
    }
}

// A single shift the program left waiting is taken by a space on a cell painted
// back at once: not on a cell of the window, which then showed the program's.
TEST(PopupDrawing, ASingleShiftIsTakenOutsideTheWindow) {
    auto screen = std::make_unique<PopupOverProgram>();
    screen->program_writes("m\x1b[H\x1b*0\x1bN");
    screen->open_with({{0, 0}});
    screen->draw({{5, 5}});
    EXPECT_EQ(screen->terminal.cell(0, 0).character, U'A');
    screen->close();
    screen->program_writes("q");  // in the line-drawing set
    EXPECT_EQ(screen->terminal.cell(0, 0).character, U'\u2500');
    screen->expect_same_screen();
}

// Once a terminal too small for the window grows back, the screen is painted
// whole again: a wide character the notice covered comes back whole.
TEST(PopupDrawing, AWideCharacterUnderTheNoticeComesBackWhenTheTerminalGrows) {
    auto screen = std::make_unique<PopupOverProgram>();
    screen->program_writes("\xe6\xbc\xa2z");
    screen->open_with({{5, 10}});
    screen->resize({40, 10});
    EXPECT_EQ(screen->terminal.cell(0, 0).character, U'n');
    screen->resize({columns, rows});
    EXPECT_EQ(screen->terminal.cell(0, 0).character, U'\u6f22');
    EXPECT_EQ(screen->terminal.cell(5, 10).character, U'A');
    screen->close();
    screen->expect_same_screen();
}

// A REP after the window has gone repeats the program's last character, also
// where the drawing painted back no cell that shows it.
TEST(PopupDrawing, ARepAfterTheCloseRepeatsTheProgramsLastCharacter) {
    struct Case {
        const char* what;
        const char* screen;  // the program's output before the hot key
        std::vector<std::pair<int, int>> window;
        const char* after;   // and after the close
        char32_t repeated;   // on row 0 from column 0, `count` times
        int count, width;
    };
    const Case cases[] = {
        {"the window lay on erased lines only", "x\x1b[H", {{5, 10}, {6, 11}}, "\x1b[3b", U'x', 3, 1},
        {"the last character is on no cell any more", "y\x1b[2J\x1b[H", {{5, 10}}, "\x1b[2b", U'y', 2, 1},
        {"a wide one on no cell any more", "\xe6\xbc\xa2\x1b[2J\x1b[H", {{5, 10}}, "\x1b[2b", U'\u6f22', 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto screen = std::make_unique<PopupOverProgram>();
        screen->program_writes(c.screen);
        screen->open_with(c.window);
        screen->close();
        screen->program_writes(c.after);
        for (int k = 0; k < c.count; ++k) {
            EXPECT_EQ(screen->terminal.cell(k * c.width, 0).character, c.repeated) << k;
        }
        screen->expect_same_screen();
    }
}

// Back from a stop with no window: the shell's own output came last, and the
// program's screen painted again ends with the program's last character.
TEST(PopupDrawing, ARepAfterAStopRepeatsTheProgramsLastCharacter) {
    auto screen = std::make_unique<PopupOverProgram>();
    screen->program_writes("q\x1b[2J\x1b[5;1H");
    screen->terminal.feed("$ fg\r\n");
    screen->terminal.feed(screen->popup.redraw_after_stop(screen->pc, screen->program));
    screen->program_writes("\x1b[2b");
    EXPECT_EQ(screen->terminal.cell(0, 4).character, U'q');
    EXPECT_EQ(screen->terminal.cell(1, 4).character, U'q');
    screen->expect_same_screen();
}

}  // namespace
