// The operator line on window row 1 and its one highlighted name.
#pragma once
#include "programmer/programmer_state.hpp"
#include "startup/resident_state.hpp"

struct OperatorName {
    int column;  // offset from window_left
    const char* name;
};

inline constexpr OperatorName not_name = {31, "Not"};
inline constexpr OperatorName neg_name = {55, "nEg"};

// Where an operator's name stands on the operator line.
OperatorName operator_name(ProgrammerOperator op);

// The line in window_attribute, with no name highlighted.
void draw_operator_line(Context& cx);
// The plain line, then the one name in the message form of window_attribute.
void highlight_name(Context& cx, OperatorName name);
// The plain line, then the current operator's name, "nEg" and "Not" as they are set;
// each highlight removes the one before, so only the last stays lit.
void draw_operator_marks(Context& cx);
