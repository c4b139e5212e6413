// Typing the entry line: the digits each radix takes, the length limits, the prefix
// letters, the modifiers and what the four value lines show.
#include <gtest/gtest.h>

#include "programmer/programmer.hpp"
#include "programmer_view.hpp"
#include "startup/active_calculator.hpp"

namespace {

using programmer_view::entry_field;
using programmer_view::entry_line;
using programmer_view::Row;
using programmer_view::value_line;
using testing_support::ForegroundRun;

// Rows: keys, decimal, entry line, highlight, message, hex, octal, binary.
constexpr Row typing_rows[] = {
    {"x1f", "31", "x1f", "", "", "1f", "37", "11111"},              // a prefix in decimal mode
    {"x", "0", "x", "", "", "0", "0", "0"},                         // a prefix alone reads as 0
    {HEX_MODE "o78a", "7", "o7", "", "", "7", "7", "111"},          // the prefix's radix governs
    {HEX_MODE "a", "10", "a", "", "", "a", "12", "1010"},
    {"a", "0", "", "", "", "0", "0", "0"},                          // no decimal digit
    {"12o", "12", "12", "", "", "c", "14", "1100"},                 // a prefix only on an empty line
    {"=5", "5", "5", ""},                                           // "=" is not ENTER
    {"007", "7", "007", ""},                                        // leading zeros stay as typed
    {"12345678901", "1,234,567,890", "1234567890", "", "", "499602d2"},
    {HEX_MODE "123456789", "305,419,896", "12345678", "", "", "12345678"},
    {"x123456789", "305,419,896", "x12345678", "", "", "12345678"},
    {OCTAL_MODE "123456701234", nullptr, "12345670123", "", "", nullptr, "12345670123"},
    {"o123456701234", nullptr, "o12345670123", "", "", nullptr, "12345670123"},
    {BINARY_MODE "100000000000000000000000000000000", "-2,147,483,648", "10000000000000000000000000000000",
     "", "", "80000000", "20000000000", "10000000000000000000000000000000"},
    {"l100000000000000000000000000000000", "-2,147,483,648", "l10000000000000000000000000000000",
     "", "", "80000000"},
    {"9999999999", "-1", "9999999999", "", "", "ffffffff", "37777777777", "11111111111111111111111111111111"},
    {"4294967295", "-1", "4294967295", "", "", "ffffffff"},
    {"4294967295<alt-p>", "4,294,967,295", "4294967295", "", "", "ffffffff"},
    {OCTAL_MODE "77777777777", "-1", "77777777777", "", "", "ffffffff", "37777777777"},
    {"1000", "1,000", "1000", "", "", "3e8", "1750", "1111101000"},
    {"1000<alt-e>", "-1,000", "1000", "nEg", "", "fffffc18"},
    {"1000<alt-e><alt-p>", "4,294,966,296", "1000", "nEg", "", "fffffc18"},
    {"5<alt-e>", "-5", "5", "nEg", "", "fffffffb"},
    {"5<alt-n>", "-6", "5", "Not", "", "fffffffa"},
    {"5<alt-e><alt-n>", "-6", "5", "Not", "", "fffffffa"},         // the modifiers exclude each other
    {"5<alt-e><alt-e>", "5", "5", "", "", "5"},
    {"<alt-n>0", "-1", "0", "Not", "", "ffffffff"},                 // a modifier waits for the entry
    {"123\b", "12", "12", ""},
    {"x1\b", "0", "x", "", "", "0", "0", "0"},
    {"5\b", "0", "", "", "", "0", "0", "0"},
};

TEST(ProgrammerEntry, TypedDigitsShowInAllFourRadices) {
    for (const Row& r : typing_rows) programmer_view::check_row(r);
}

// The cursor of the entry mode stands right behind the line.
TEST(ProgrammerEntry, CursorOfTheEntryModeFollowsTheLine) {
    struct CursorCase {
        const char* keys;
        const char* field;
    };
    constexpr CursorCase cases[] = {
        {"", "\xDC"},
        {"x1f", "x1f\xDC"},
        {OCTAL_MODE, "o"},
        {HEX_MODE, "x"},
        {BINARY_MODE, "l"},
        {BINARY_MODE "<alt-t>", "\xDC"},        // back to decimal
        {"x<alt-t>", "o"},                      // a prefix alone is cleared, the mode moves on
        {"x1<alt-t>", "x1\xDC"},                // with digits ALT-T does nothing
        {"12\b", "1\xDC"},
        {HEX_MODE "ff\b\b", "x"},
    };
    for (const CursorCase& c : cases) {
        SCOPED_TRACE(c.keys);
        ForegroundRun run;
        run.type(c.keys);
        EXPECT_EQ(entry_field(run), c.field);
    }
}

// ALT-T leaves the value lines as they were.
TEST(ProgrammerEntry, EntryModeChangeKeepsTheValue) {
    ForegroundRun run;
    run.type("255\r" HEX_MODE);
    EXPECT_EQ(value_line(run, EntryMode::Decimal), "255");
    EXPECT_EQ(value_line(run, EntryMode::Hex), "ff");
    run.type("1");
    EXPECT_EQ(value_line(run, EntryMode::Decimal), "1");
}

// Capital letters cannot come from the keyboard, so they are handed in as key codes.
TEST(ProgrammerEntry, CapitalHexLettersAreRefusedCapitalPrefixesTaken) {
    ForegroundRun run;
    run.type(HEX_MODE "a");
    Context cx = run.context();
    EXPECT_EQ(programmer_key(cx, 'A', switch_calculator), formula::Fault::None);
    EXPECT_EQ(entry_line(run), "a");
    EXPECT_EQ(value_line(run, EntryMode::Decimal), "10");

    ForegroundRun prefixed;
    Context pcx = prefixed.context();
    EXPECT_EQ(programmer_key(pcx, 'X', switch_calculator), formula::Fault::None);
    EXPECT_EQ(programmer_key(pcx, 'f', switch_calculator), formula::Fault::None);
    EXPECT_EQ(entry_line(prefixed), "xf");
    EXPECT_EQ(value_line(prefixed, EntryMode::Decimal), "15");
}

}  // namespace
