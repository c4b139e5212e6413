// The character-set modes the scanner follows in a program's output, as a terminal
// parses it: what a pop-up drawing over the program must put aside and back.
#include "host/output_scanner.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(OutputScanner, FollowsCharacterSetsThroughBrokenAndInterruptedSequences) {
    struct Case {
        std::string_view output;
        char g0;
        bool shift_out;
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.output)));
        host::OutputScanner scanner;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.output.data());
        scanner.scan({bytes, c.output.size()});
        EXPECT_TRUE(scanner.at_ground());
        EXPECT_EQ(scanner.modes().g0, c.g0);
        EXPECT_EQ(scanner.modes().shift_out, c.shift_out);
    }
}

}  // namespace
