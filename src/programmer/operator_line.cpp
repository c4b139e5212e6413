// The operator line; "/" shows as the division sign like every slash on this screen.
#include "programmer/operator_line.hpp"

#include "programmer/layout.hpp"
#include "screen/attributes.hpp"
#include "screen/text_screen.hpp"

namespace {

// Draws the names of the operators and modifiers as one string and lights one by writing it again
// over its own place. The column tables must therefore match this string: "Not" starts at index
// 11, and 20 + 11 gives its column 31.
constexpr const char* operator_line_text = "+ - * / %  Not And nanD Or Xor noR nEg";

// Indexed by ProgrammerOperator.
constexpr OperatorName operator_names[] = {
    {20, "+"}, {22, "-"}, {24, "*"}, {26, "/"}, {28, "%"},
    {35, "And"}, {39, "nanD"}, {44, "Or"}, {47, "Xor"}, {51, "noR"},
};

}  // namespace

// The table must keep the enum's order: Xor is number 8 and finds column 47.
OperatorName operator_name(ProgrammerOperator op) { return operator_names[static_cast<int>(op)]; }

void draw_operator_line(Context& cx) {
    write_in_window(cx, layout::operator_row, cx.state.screen.window.left + layout::operator_column,
                    operator_line_text);
}

void highlight_name(Context& cx, OperatorName name) {
    // Puts the previously lit name back to plain.
    draw_operator_line(cx);
    const ScreenState& s = cx.state.screen;
    write_text(cx, s.window.left + name.column, s.window.top + layout::operator_row,
               message_attribute(s.window_attribute), name.name);
}

void draw_operator_marks(Context& cx) {
    const ProgrammerState& p = cx.state.programmer;
    draw_operator_line(cx);
    if (p.current_operator) highlight_name(cx, operator_name(*p.current_operator));
    // A modifier that is on takes the highlight from the operator, which stays current all the
    // same.
    if (p.negate_entry < 0) highlight_name(cx, neg_name);
    if (p.complement_entry < 0) highlight_name(cx, not_name);
}
