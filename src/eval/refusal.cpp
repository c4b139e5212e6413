// Why a formula is refused, and the refusal's line.
#include "eval/refusal.hpp"

#include <cstring>
#include <string_view>

#include "eval/echo.hpp"
#include "formula/formula_state.hpp"

namespace eval {

namespace {

// Sorts a formula by its NUL flag and whole length, and builds the line for a refused one in the
// caller's buffer. refusal_of runs first, and a result other than None goes on to refusal_line.
// That joins prefix, reason and echo with no check at run time, relying on the static_assert over
// the capacity.
constexpr std::string_view program_prefix = "tallypop-eval: ";

constexpr std::string_view reason_text(Refusal why) {
    switch (why) {
    case Refusal::HoldsNul: return "formula holds a NUL byte: ";
    case Refusal::TooLong: return "formula longer than 39 characters: ";
    case Refusal::None: break;
    }
    return "";
}

static_assert(formula::formula_limit == 39, "the reason names the limit");
// The longest reason, the echo and "\n".
static_assert(program_prefix.size() + reason_text(Refusal::TooLong).size() + echo_capacity + 1 <=
              refusal_line_capacity);

}  // namespace

// A formula that is both too long and holds a NUL is reported for the NUL; one of exactly 39 bytes
// passes.
Refusal refusal_of(const FormulaText& formula) {
    if (formula.holds_nul) return Refusal::HoldsNul;
    if (formula.length > formula::formula_limit) return Refusal::TooLong;
    return Refusal::None;
}

std::size_t refusal_line(Refusal why, const FormulaText& formula,
                         char (&out)[refusal_line_capacity]) {
    const std::string_view reason = reason_text(why);
    std::size_t length = 0;
    std::memcpy(out, program_prefix.data(), program_prefix.size());
    length += program_prefix.size();
    std::memcpy(out + length, reason.data(), reason.size());
    length += reason.size();
    char echo[echo_capacity];
    const std::size_t echo_length = echo_text(formula.kept, formula.length, echo);
    std::memcpy(out + length, echo, echo_length);
    length += echo_length;
    // At most 15 + 35 + 63 characters precede it, so the zero lands at index 114 of 128.
    out[length++] = '\n';
    out[length] = '\0';
    return length;
}

}  // namespace eval
