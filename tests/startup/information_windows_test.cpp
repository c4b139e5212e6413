// The usage window of /? and the information window of /I: their texts, and the
// screen given back after one key.
#include "startup/information_windows.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "startup/machine_bench.hpp"

namespace {

using startup_testing::MachineBench;

// One option with the texts its window must hold. Each text is compared only over its own length
// at the given cell, so whatever follows it on the row is not checked.
struct Case {
    const char* option;
    int text_column;
    std::vector<std::pair<int, const char*>> rows;  // row, text at text_column
    int title_column, title_row;
    const char* title;
    int key_column, key_row;                        // " PRESS ANY KEY TO EXIT "
};

TEST(InformationWindows, ShowTheirTextsWithSlashesAndGiveTheScreenBackAfterAKey) {
    const Case cases[] = {
        {"/?", 31,
         {{2, "usage : "},
          {3, "TALLYPOP /? /I /Hn /Fn /Bn /Cn /Ln"},
          {4, "         /X /Pn /M /R /D /Wn /Q"},
          {6, "/?  : Display this screen."},
          {18, "/Wn : Define printer. LPT [1..4]"},
          {20, "      (Make sure this is at END of list)"}},
         41, 0, " COMMAND LINE OPTIONS ", 2, 2},
        {"--help", 31, {{2, "usage : "}}, 41, 0, " COMMAND LINE OPTIONS ", 2, 2},
        {"/I", 16,
         {{7, " Program  : TALLYPOP, The Ultimate Calculator"},
          {8, " Version  : 9.50"},
          {9, " Released : 02/06/93"}},
         33, 5, " TALLYPOP ", 49, 20},
        {"--version", 16, {{9, " Released : 02/06/93"}}, 33, 5, " TALLYPOP ", 49, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        MachineBench b;
        b.fill_application_screen();
        std::vector<std::string> seen;
        std::string title, key_text;
        Attribute text_attribute = 0, title_attribute = 0;
        std::uint8_t curtain = 0;
        // The cells have to be read while the window still waits for its key, because start
        // returns only after the screen has been given back. The action is queued ahead of the two
        // characters for that reason, and it copies what it sees into locals that are compared
        // afterwards.
        b.script.action([&](pc::Machine& pc) {
            for (auto [row, text] : c.rows) {
                seen.push_back(b.text(c.text_column, row, static_cast<int>(std::strlen(text))));
            }
            title = b.text(c.title_column, c.title_row, static_cast<int>(std::strlen(c.title)));
            title_attribute = b.attr(c.title_column, c.title_row);
            text_attribute = b.attr(c.text_column, c.rows.front().first);
            key_text = b.text(c.key_column, c.key_row, 23);
            curtain = pc.cell_character(79, 24);
        });
        b.script.type_character('x');
        b.script.type_character('y');  // waiting keys are discarded at the end

        // The scan runs from the right: /Q is taken first, then the window's option ends it, so
        // /F4 is never reached.
        EXPECT_EQ(b.start({"/F4", c.option, "/Q"}), 0);
        // If the action had not run, seen would be empty and the loop below would compare nothing
        // and pass, so the sizes are matched first.
        ASSERT_EQ(seen.size(), c.rows.size());
        for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], c.rows[i].second);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(title_attribute, 0x70);
        EXPECT_EQ(text_attribute, 0x07);
        EXPECT_EQ(key_text, " PRESS ANY KEY TO EXIT ");
        EXPECT_EQ(curtain, 0xB0);
        EXPECT_TRUE(b.shows_application_screen());
        EXPECT_TRUE(b.pc.keyboard_buffer().empty());
        EXPECT_EQ(b.state.settings.foreground_colour, 7);  // /F4 stood to the left
        EXPECT_FALSE(b.state.residency.hooks_installed);
    }
}

TEST(InformationWindows, KeyBoxesAreFramedWithoutTitle) {
    MachineBench b;
    std::string usage_box_top;
    // The box begins one cell left of and above the key text at column 2, row 2. Its top edge is
    // 25 cells wide: 23 for the text and one corner on either side.
    b.script.action([&](pc::Machine&) { usage_box_top = b.text(1, 1, 25); });
    b.script.type_character('x');
    b.start({"/?"});
    EXPECT_EQ(usage_box_top, "\xDB" + std::string(23, '\xDF') + "\xDB");
}

}  // namespace
