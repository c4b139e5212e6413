// The answer as the Answer row shows it, as a time form with the degree sign in
// UTF-8, or the message text.
#include "eval/answer_line.hpp"

#include <cstring>
#include <string_view>

#include "formula/formula.hpp"
#include "messages/message_table.hpp"

namespace eval {

namespace {

constexpr char degree_sign_cp437 = '\xF8';
constexpr std::string_view degree_sign_utf8 = "\xC2\xB0";

void add(AnswerLine& line, const char* text, std::size_t length) {
    std::memcpy(line.text.data() + line.length, text, length);
    line.length += length;
}

void end_line(AnswerLine& line, const char* text, bool answered) {
    add(line, text, std::strlen(text));
    line.text[line.length++] = '\n';
    line.answered = answered;
}

// The time form, or its fault with nothing written.
formula::Fault add_time_form(AnswerLine& line, double value) {
    char time_text[formula::time_form_capacity];
    const formula::Fault fault = formula::time_form_text(value, time_text);
    if (fault != formula::Fault::None) return fault;
    for (const char* c = time_text; *c != '\0'; ++c) {
        if (*c == degree_sign_cp437) {
            add(line, degree_sign_utf8.data(), degree_sign_utf8.size());
        } else {
            add(line, c, 1);
        }
    }
    end_line(line, "", true);
    return formula::Fault::None;
}

// The time form's text, whose one degree sign takes a byte more, and the '\n'.
static_assert(formula::time_form_capacity + 1 <= answer_line_capacity);
static_assert(formula::answer_capacity + 1 <= answer_line_capacity);
constexpr bool messages_fit() {
    for (const char* message : message_texts) {
        if (std::char_traits<char>::length(message) + 1 > answer_line_capacity) return false;
    }
    return true;
}
static_assert(messages_fit());

}  // namespace

AnswerLine answer_line(formula::FormulaState& run, bool time_form, const char* formula) {
    AnswerLine line;
    formula::FormulaContext fx = run.context();   // colours change only these fields
    const formula::Evaluation result = formula::evaluate(fx, formula);
    ErrorCode shown = result.fault != formula::Fault::None ? formula::fault_message(result.fault)
                                                           : run.message;
    if (shown == ErrorCode::None && time_form) {
        const formula::Fault fault = add_time_form(line, result.value);
        if (fault == formula::Fault::None) return line;
        shown = formula::fault_message(fault);
    }
    if (shown != ErrorCode::None) {
        end_line(line, message_text(shown), false);
        return line;
    }
    char answer[formula::answer_capacity];
    formula::format_answer(result.value, run.fixed_places, answer);
    end_line(line, answer, true);
    return line;
}

}  // namespace eval
