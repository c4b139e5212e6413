// Each modifier is a multiplier, -1 while it is on.
#include "programmer/modifiers.hpp"

#include "programmer/operator_line.hpp"

// Flips one modifier and forces the other to +1, so at most one is on. Highlighting redraws the
// plain line first, which also puts out the other modifier's name.
void toggle_modifier(Context& cx, Modifier modifier) {
    ProgrammerState& p = cx.state.programmer;
    bool negate = modifier == Modifier::Negate;
    int& flag = negate ? p.negate_entry : p.complement_entry;
    int& other = negate ? p.complement_entry : p.negate_entry;
    other = +1;
    if (flag > 0) {
        flag = -1;
        highlight_name(cx, negate ? neg_name : not_name);
    } else {
        flag = +1;
        draw_operator_line(cx);
    }
}
