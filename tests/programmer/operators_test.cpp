// The operators, strictly left to right; ENTER, BACKSPACE after a result, TAB, and
// division by zero.
#include <gtest/gtest.h>

#include "programmer_view.hpp"

namespace {

using programmer_view::entry_line;
using programmer_view::Row;
using testing_support::ForegroundRun;

constexpr const char* divide_by_zero = "DIVIDE BY 0 ERROR";
constexpr const char* division_sign = "\xF6";

// Rows: keys, decimal, entry line, highlight, message, hex, octal, binary.
constexpr Row operator_rows[] = {
    {"12+5*", "17", "", "*", ""},                     // "+" carried out when "*" comes
    {"12+5*2\r", "34", "", "", "", "22", "42", "100010"},   // no precedence
    {"7-9\r", "-2", "", "", ""},
    {"7-9\r<alt-p>", "4,294,967,294", "", "", ""},
    {"7<alt-e>/2\r", "2,147,483,644", "", "", ""},    // unsigned: (2^32 - 7) div 2
    {"7<alt-e>%2\r", "1", "", "", ""},
    {"12+\r", "12", "", "+", ""},                     // ENTER on an empty line waits
    {"12+\r5\r", "17", "", "", ""},
    {"12+*5\r", "60", "", "", ""},                    // the second operator replaces the first
    {"5\r+3\r", "8", "", "", ""},                     // an operator after a result takes it
    {"5\r+3\r*2\r", "16", "", "", ""},
    {"8/", "8", "", division_sign, ""},
    {"5<alt-e>+3\r", "-2", "", "", ""},               // the operator turns the modifier off
    {"12+<alt-e>", "12", "", "nEg", ""},              // "nEg" takes over the highlight
    {"12+<alt-e><alt-e>3\r", "15", "", "", ""},       // no name lit, the operator still current
    {"12<alt-a>10\r", "8", "", "", ""},
    {"12<alt-d>10\r", "-9", "", "", ""},
    {"12<alt-o>10\r", "14", "", "", ""},
    {"12<alt-x>10\r", "6", "", "", ""},
    {"12<alt-r>10\r", "-15", "", "", ""},
    {"12<alt-a>", "12", "", "And", ""},
    {"12<alt-r>", "12", "", "noR", ""},
    {"65536*65536\r", "0", "", "", ""},               // the low 32 bits
    {"4294967295+2\r", "1", "", "", ""},
    {"0-1\r", "-1", "", "", ""},
    {"10/0\r", "0", "", "", divide_by_zero},          // the operation is dropped
    {"10/0\r+1\r", "11", "", "", ""},                 // the accumulator kept 10
    {"10%0\r", "0", "", "", divide_by_zero},
    {"10/0+", "0", "0", "+", divide_by_zero},         // the divisor stays to be corrected
    {"10/0+5\r", "15", "", "", ""},                   // the line read "05"
    {"10/0\b5\r", "2", "", "", ""},
    {"9\r\b", "0", "", "", ""},                       // BACKSPACE after a result shows 0
    {"9\r\b+1\r", "10", "", "", ""},                  // and the result still works
    {"12+5\t", "0", "", "", ""},
    {"12+5\t3+1\r", "4", "", "", ""},                 // TAB left no operator behind
    {"10/0\t", "0", "", "", ""},
};

TEST(ProgrammerOperators, CombineStrictlyLeftToRight) {
    for (const Row& r : operator_rows) programmer_view::check_row(r);
}

// TAB clears the results, not the memories or the entry mode.
TEST(ProgrammerOperators, TabKeepsMemoriesAndEntryMode) {
    ForegroundRun run;
    run.type("7\r<alt-s>4<alt-t>12+5\t");
    EXPECT_EQ(programmer_view::entry_field(run), "o");
    run.type("<alt-t><alt-t><alt-t><alt-l>4");
    EXPECT_EQ(entry_line(run), "7");
}

}  // namespace
