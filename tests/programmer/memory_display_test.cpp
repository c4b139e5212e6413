// The memory window of ALT-M: fixed at columns 0..79, rows 11..24, the calculator
// parked above it, each memory in signed decimal, hex, octal and binary.
#include <gtest/gtest.h>

#include "programmer_view.hpp"

namespace {

using testing_support::ForegroundRun;

// Types key sequences into a foreground run and reads the screen back cell by cell to check the
// memory window. Memories are filled by the store key, then looked up by position: memory n stands
// on row 14 + n, so memory 9 is on row 23, just above the bottom frame. The other tests cover the
// calculator's place while the window is open and after it closes, redrawing after a store, and a
// screen wider than 80 columns.
constexpr int first_memory_row = 14;
// Drawn from column 2, so its later groups of dashes begin at columns 6, 22, 31 and 44, the same
// columns at which the value cells are read.
constexpr const char* rule_line =
    "\xC4\xC4\xC4 \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4  \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4 "
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4 "
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4";

// The padding is trimmed off, so a comparison checks a cell's text but not its alignment inside
// the field.
std::string cells(const ForegroundRun& run, int column, int row, int length) {
    return programmer_view::trimmed(run.text_at(column, row, length));
}

struct MemoryRow {
    int memory;
    const char* decimal;
    const char* hex;
    const char* octal;
    const char* binary;
};

TEST(ProgrammerMemoryDisplay, ShowsEachMemoryInFourRadices) {
    ForegroundRun run;
    // Memory 1: -5; memory 2: the unsigned text 4294967295; memory 3: 1000.
    run.type("5<alt-e>\r<alt-s>1<alt-p><alt-n>0\r<alt-s>2<alt-p>1000\r<alt-s>3<alt-m>");
    // Memory 2 was stored while the decimal display was unsigned, yet is expected as -1: the
    // window shows signed decimals whatever that mode was. Memories 0 and 9 were not stored to and
    // read as 0.
    constexpr MemoryRow rows[] = {
        {0, "0", "0", "0", "0"},
        {1, "-5", "fffffffb", "37777777773", "11111111111111111111111111111011"},
        {2, "-1", "ffffffff", "37777777777", "11111111111111111111111111111111"},
        {3, "1000", "3e8", "1750", "1111101000"},   // no separators here
        {9, "0", "0", "0", "0"},
    };
    for (const MemoryRow& r : rows) {
        SCOPED_TRACE(r.memory);
        int row = first_memory_row + r.memory;
        EXPECT_EQ(run.character_at(3, row), '0' + r.memory);
        EXPECT_EQ(cells(run, 6, row, 16), r.decimal);
        EXPECT_EQ(cells(run, 22, row, 9), r.hex);
        EXPECT_EQ(cells(run, 31, row, 13), r.octal);
        EXPECT_EQ(cells(run, 44, row, 35), r.binary);
    }
    // Checks the alignment that trimming hides: 32 binary digits from column 44 end at column 75.
    EXPECT_EQ(run.character_at(75, first_memory_row + 2), '1');   // the last binary digit
    EXPECT_EQ(run.character_at(76, first_memory_row + 2), ' ');
}

TEST(ProgrammerMemoryDisplay, WindowFrameHeadingAndParkedCalculator) {
    ForegroundRun run;
    run.type("<alt-m>");
    EXPECT_EQ(run.text_at(31, 11, 16), " MEMORY DISPLAY ");
    EXPECT_EQ(run.character_at(0, 11), 0xDB);
    EXPECT_EQ(run.character_at(79, 24), 0xDB);
    EXPECT_EQ(run.text_at(2, 12, 63), "LOC    DECIMAL        HEX       OCTAL                    BINARY");
    EXPECT_EQ(run.text_at(2, 13, 75), rule_line);
    EXPECT_EQ(run.attribute_at(2, 13), 0x17);
    // The calculator at rows 0..10, its key bar offering the way back.
    EXPECT_EQ(run.text_at(28, 0, 25), " PROGRAMMERS' CALCULATOR ");
    // The literals are split after each \xAF because a hex escape takes in every hex digit that
    // follows, and the F of FLOATING or the E of EXIT would become part of it.
    EXPECT_EQ(run.text_at(11, 9, 59),
              "ALT-F\xAF" "FLOATING POINT  ALT-M\xAF" "NORMAL    ALT-H\xAF" "HELP   ESC\xAF" "EXIT");
}

TEST(ProgrammerMemoryDisplay, SecondAltMPutsTheWindowBack) {
    ForegroundRun run;
    run.type("<alt-2><alt-m><alt-m>");
    // Title and key bar stand six rows lower than while parked, at 6 and 15 instead of 0 and 9, so
    // the calculator has left the top of the screen.
    EXPECT_EQ(run.text_at(28, 6, 25), " PROGRAMMERS' CALCULATOR ");
    EXPECT_EQ(run.text_at(11, 15, 59),
              "ALT-F\xAF" "FLOATING POINT  ALT-M\xAF" "MEMORIES  ALT-H\xAF" "HELP   ESC\xAF" "EXIT");
    EXPECT_EQ(run.character_at(40, 20), 0xB0);   // the curtain where the memories stood
    EXPECT_EQ(run.character_at(40, 0), 0xB0);
}

// ENTER and the store key redraw the window while it is shown.
TEST(ProgrammerMemoryDisplay, FollowsStoresWhileShown) {
    ForegroundRun run;
    // The window is opened before the store, so the new value must reach row 18 without another
    // ALT-M.
    run.type("<alt-m>12\r<alt-s>4");
    EXPECT_EQ(cells(run, 6, first_memory_row + 4, 16), "12");
    EXPECT_EQ(cells(run, 22, first_memory_row + 4, 9), "c");
}

TEST(ProgrammerMemoryDisplay, SpansColumnsZeroTo79OnAWideScreen) {
    ForegroundRun run({}, {.columns = 132});
    run.type("<alt-m>");
    EXPECT_EQ(run.character_at(0, 11), 0xDB);
    EXPECT_EQ(run.character_at(79, 11), 0xDB);
    // Column 80 must be free of the frame: the window neither stretches nor moves to the middle of
    // the 132 columns.
    EXPECT_NE(run.character_at(80, 11), 0xDB);
    EXPECT_EQ(run.text_at(31, 11, 16), " MEMORY DISPLAY ");
}

}  // namespace
