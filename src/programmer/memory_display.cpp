// The memory window: each memory's decimal text read as the entry line is read.
#include "programmer/memory_display.hpp"

#include <array>

#include "programmer/number_text.hpp"
#include "screen/cp437.hpp"
#include "screen/text_screen.hpp"
#include "screen/window_placement.hpp"

namespace {

// Draws the memories as a table: frame, heading, rule line, then one row for each memory, whose
// decimal text is read into a word once and written in four radices. Rows and columns are screen
// cells without the window's offset, so the table stays put when the calculator window moves.
constexpr int heading_row = 12;
constexpr int rule_row = 13;
constexpr int first_memory_row = 14;
constexpr int text_column = 2;
constexpr int location_column = 3;

constexpr const char* heading = "LOC    DECIMAL        HEX       OCTAL                    BINARY";

// Both ends belong to the span.
struct Span {
    int from;
    int to;
};
constexpr Span rules[] = {{2, 4}, {6, 19}, {22, 29}, {31, 42}, {44, 76}};

// The rule line under the heading, from column 2 to 76.
constexpr auto rule_line = [] {
    // 75 cells for columns 2 to 76, and the terminator.
    std::array<char, 76> line{};
    for (char& c : line) c = ' ';
    for (const Span& r : rules) {
        // Column 44 lands at index 42 and column 76 at index 74, so the terminator's place at 75
        // stays free.
        for (int column = r.from; column <= r.to; ++column) line[column - text_column] = cp437::box_horizontal;
    }
    line.back() = '\0';
    return line;
}();

struct Column {
    int column;
    unsigned radix;  // 10: signed decimal
};
constexpr Column number_columns[] = {{6, 10}, {22, 16}, {31, 8}, {44, 2}};

}  // namespace

void draw_memory_display(Context& cx) {
    ScreenState& s = cx.state.screen;
    draw_memory_window_frame(cx);
    Attribute a = s.window_attribute;
    write_text(cx, text_column, heading_row, a, heading);
    write_text(cx, text_column, rule_row, a, rule_line.data());
    for (int n = 0; n < static_cast<int>(cx.state.programmer.memories.size()); ++n) {
        int row = first_memory_row + n;
        const char digit[] = {static_cast<char>('0' + n), '\0'};
        write_text(cx, location_column, row, a, digit);
        // An empty memory reads as 0; "-1" gives FFFFFFFFh, shown as -1 and as ffffffff.
        std::uint32_t number = read_word(cx.state.programmer.memories[n].view(), 10);
        for (const Column& c : number_columns) {
            NumberText text = c.radix == 10 ? signed_decimal_text(number) : word_text(number, c.radix);
            write_text(cx, c.column, row, a, text.c_str());
        }
    }
}
