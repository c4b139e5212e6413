// A formula engine with all the state it reads and changes, for evaluating formulas
// one after another, and the check of a table of formula values.
#pragma once
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "formula/angle_mode.hpp"
#include "formula/formula.hpp"
#include "formula/formula_state.hpp"
#include "messages/message_table.hpp"

class FormulaEngine : public formula::FormulaState {
public:
    int colours_applied = 0;   // calls of apply_colours

    FormulaEngine() {
        foreground_colour = 7;
        curtain_attribute = 0x17;
    }
    FormulaEngine(const FormulaEngine&) = delete;
    FormulaEngine& operator=(const FormulaEngine&) = delete;

    void set_angle_mode(formula::AngleMode mode) { angle_factor = formula::angle_factor(mode); }

    formula::Evaluation evaluate(const char* text) { return formula::evaluate(fx, text); }

    // What the calculator shows: the fault's or the evaluation's message, else the answer.
    std::string shown(const char* text) {
        const formula::Evaluation result = evaluate(text);
        if (result.fault != formula::Fault::None) {
            return message_text(formula::fault_message(result.fault));
        }
        if (message != ErrorCode::None) return message_text(message);
        char answer[formula::answer_capacity];
        formula::format_answer(result.value, fixed_places, answer);
        return answer;
    }

private:
    static formula::Fault count_application(void* self) {
        ++static_cast<FormulaEngine*>(self)->colours_applied;
        return formula::Fault::None;
    }

    formula::FormulaContext fx = context(count_application, this);
};

struct ValueCase {
    const char* formula;
    double value;   // compared exactly
    ErrorCode message;
};

// Each formula in a fresh engine: no fault, exactly the value, and the message.
inline void expect_values(std::span<const ValueCase> cases) {
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.formula);
        FormulaEngine fe;
        const formula::Evaluation result = fe.evaluate(c.formula);
        EXPECT_EQ(result.fault, formula::Fault::None);
        EXPECT_EQ(result.value, c.value);
        EXPECT_EQ(fe.message, c.message);
    }
}
