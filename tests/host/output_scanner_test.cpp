// The modes the scanner follows in a program's output, as a terminal
// parses it: what a pop-up drawing over the program must put aside and back.
#include "host/output_scanner.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(OutputScanner, FollowsModesThroughBrokenAndInterruptedSequences) {
    struct Case {
        std::string_view output;
        char g0;
        bool shift_out;
        bool origin = false;
    };
    const Case cases[] = {
        {"\x1b(0", '0', false},
        {"\x1b(0\x1b(B", 'B', false},
        {"\x1b\x1b(0", '0', false},             // ESC starts the sequence again
        {"\x1b[1;\x1b(0", '0', false},          // also inside a CSI
        {"\x1b(\n0", '0', false},               // a control acts and the sequence goes on
        {"\x1b\x0e(0", '0', true},              // SO among them
        {"\x0e\x1b[2\x0f" "A", 'B', false},     // SI inside a CSI
        {std::string_view("\x1b(\x7f\x00" "0", 5), '0', false},  // DEL and NUL are dropped
        {"\x1b(\x18" "0", 'B', false},          // CAN ends it: the 0 is a character
        {"\x1b\xd1\xd1(0", '0', false},          // a byte of no escape sequence is passed over
        {"\x1b(\xe6\xbc\xa2" "0", '0', false},
        {"\x1b(0\x1b(5", '0', false},           // a set the terminal does not know: it keeps its own
        {"\x1b(%5", 'B', false},                // two intermediates: no designation
        {"\x1b[1\xd1(0", 'B', false},           // a byte of no control sequence ends it: text follows
        {"\x1b[?6h", 'B', false, true},
        {"\x1b[?6\xd1h", 'B', false, false},
        {"\x1b[?6 1h", 'B', false, false},       // a parameter after an intermediate
        {"\x1b[6?h", 'B', false, false},         // a private marker after a parameter
        {"\x1b)[?6h", 'B', false, true},         // a control sequence after an intermediate
        {"\x1b_x\x1b\x7f(0", '0', false},       // after a string's ESC too: DEL dropped,
        {"\x1b_x\x1b\x01\xd1(0", '0', false},   // a control acts, a byte of no sequence passed over
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.output)));
        host::OutputScanner scanner;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.output.data());
        scanner.scan({bytes, c.output.size()});
        EXPECT_TRUE(scanner.at_ground());
        EXPECT_EQ(scanner.modes().g0, c.g0);
        EXPECT_EQ(scanner.modes().shift_out, c.shift_out);
        EXPECT_EQ(scanner.modes().origin, c.origin);
    }
}

TEST(OutputScanner, TakesAScrollRegionAsTheTerminalDoes) {
    struct Case {
        std::string_view output;
        int top;
        bool full;
    };
    const Case cases[] = {
        {"\x1b[4;18r", 4, false}, {"\x1b[5;5r", 5, false},  {"\x1b[r", 1, true},     {"\x1b[1;99r", 1, true},
        {"\x1b[18;4r", 1, true},  {"\x1b[4018r", 1, true}, {"\x1b[30;40r", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.output)));
        host::OutputScanner scanner;
        scanner.set_rows(24);
        scanner.scan({reinterpret_cast<const std::uint8_t*>(c.output.data()), c.output.size()});
        EXPECT_EQ(scanner.modes().scroll_region_top, c.top);
        EXPECT_EQ(scanner.full_scroll_region(), c.full);
    }
}

}  // namespace
