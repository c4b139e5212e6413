// Why a formula is refused, and the refusal's line with the formula escaped and cut.
#include "eval/refusal.hpp"

#include <cstring>

#include "formula/formula_state.hpp"

namespace eval {

namespace {

constexpr std::string_view program_prefix = "tallypop-eval: ";
constexpr std::string_view cut_mark = "...";

constexpr std::string_view reason_text(Refusal why) {
    switch (why) {
    case Refusal::HoldsNul: return "formula holds a NUL byte: ";
    case Refusal::TooLong: return "formula longer than 39 characters: ";
    case Refusal::None: break;
    }
    return "";
}

// A byte as the echo shows it; returns how many characters that takes.
std::size_t escape(unsigned char byte, char (&out)[4]) {
    constexpr char hex[] = "0123456789abcdef";
    if (byte == '\\') {
        out[0] = out[1] = '\\';
        return 2;
    }
    if (byte >= 0x20 && byte < 0x7F) {
        out[0] = static_cast<char>(byte);
        return 1;
    }
    out[0] = '\\';
    out[1] = 'x';
    out[2] = hex[byte >> 4];
    out[3] = hex[byte & 0x0F];
    return 4;
}

struct LineText {
    char (&text)[refusal_line_capacity];
    std::size_t length = 0;
    void add(const char* bytes, std::size_t count) {
        std::memcpy(text + length, bytes, count);
        length += count;
    }
    void add(std::string_view s) { add(s.data(), s.size()); }
};

}  // namespace

Refusal refusal_of(const FormulaText& formula) {
    if (formula.holds_nul) return Refusal::HoldsNul;
    if (formula.length > formula::formula_limit) return Refusal::TooLong;
    return Refusal::None;
}

std::size_t refusal_line(Refusal why, const FormulaText& formula,
                         char (&out)[refusal_line_capacity]) {
    LineText line{out};
    line.add(program_prefix);
    line.add(reason_text(why));
    std::size_t shown = 0;   // characters of the echo
    std::size_t taken = 0;   // bytes of the formula
    for (; taken < formula.kept.size(); ++taken) {
        char piece[4];
        const std::size_t width = escape(static_cast<unsigned char>(formula.kept[taken]), piece);
        if (shown + width > echo_limit) break;
        line.add(piece, width);
        shown += width;
    }
    if (taken < formula.length) line.add(cut_mark);
    line.add("\n");
    out[line.length] = '\0';
    return line.length;
}

// The longest line: the longest reason, every echo character, the cut mark, "\n\0".
static_assert(formula::formula_limit == 39, "the reason names the limit");
static_assert(program_prefix.size() + reason_text(Refusal::TooLong).size() + echo_limit +
                  cut_mark.size() + 2 <=
              refusal_line_capacity);

}  // namespace eval
