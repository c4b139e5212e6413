// The one-bit shifts: carried out at the next evaluation of a non-empty entry line
// and written back onto it.
#include <gtest/gtest.h>

#include "programmer_view.hpp"

namespace {

using programmer_view::Row;

// "," is the "<" key (shift left), "." the ">" key (shift right).
#define LEFT_31 ",,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,"

// Rows: keys, decimal, entry line, highlight, message, hex.
constexpr Row shift_rows[] = {
    {HEX_MODE "ff.", "127", "7f", "", "", "7f"},
    {"5,", "10", "10", "", "", "a"},
    {"1" LEFT_31, "-2,147,483,648", "-2147483648", "", "", "80000000"},   // signed text in radix 10
    {"1" LEFT_31 ",", "0", "", "", "", "0"},                             // bit 31 is lost: no rotation
    {"4294967295.", "2,147,483,647", "2147483647", "", "", "7fffffff"},   // unsigned: bit 31 becomes 0
    {HEX_MODE "x1.", "0", "x", "", "", "0"},                              // 0 leaves only the prefix
    {"xff,", "510", "x1fe", "", "", "1fe"},                               // behind the prefix letter
    {"l101.", "2", "l10", "", "", "2"},
    {".9", "4", "4", "", "", "4"},                                        // waits for the next entry
    {",.5", "2", "2", "", "", "2"},                                       // the last request wins
    {"5,,", "20", "20", "", "", "14"},
    // The written-back line holds the negated number, so the modifier goes off and the
    // operator works on what the value lines show.
    {"5<alt-e>,", "-10", "-10", "", "", "fffffff6"},
    {"5<alt-e>,+1\r", "-9", "", "", "", "fffffff7"},
    {"3+<alt-n>0.", "2,147,483,647", "2147483647", "+", "", "7fffffff"},  // the operator lit again
    {"3+<alt-n>0.\r", "-2,147,483,646", "", "", "", "80000002"},
};

TEST(ProgrammerShift, ShiftedValueIsWrittenBack) {
    for (const Row& r : shift_rows) programmer_view::check_row(r);
}

}  // namespace
