// One row of the memory listing, built in a line of 79 spaces.
#include "floatcalc/memory_listing.hpp"

#include <cstring>

#include "floatcalc/float_formula.hpp"
#include "formula/formula.hpp"

namespace floatcalc {

namespace {

constexpr int digit_column = 1;
constexpr int memory_column = 4;
constexpr int formula_column = 21;
constexpr int answer_column = 61;
constexpr int significant_digits = 10;

// Copies text into the row from column on, within the row; returns the column after it.
int put_text(ListingRow& row, int column, const char* text) {
    std::size_t room = listing_width - static_cast<std::size_t>(column);
    std::size_t n = std::strlen(text);
    if (n > room) n = room;
    std::memcpy(row.data() + column, text, n);
    return column + static_cast<int>(n);
}

}  // namespace

formula::Fault build_listing_row(Context& cx, int slot, double memory, ListingRow& row) {
    row.fill(' ');
    row[listing_width] = '\0';
    row[digit_column] = static_cast<char>('0' + slot);
    char number[formula::answer_capacity];
    formula::format_number(memory, significant_digits, number);
    put_text(row, memory_column, number);
    const char* stored = cx.state.float_memories.formula_history[slot].c_str();
    put_text(row, formula_column, stored);
    formula::Evaluation answer = evaluate_quietly(cx, stored);
    if (faulted(answer.fault)) return answer.fault;
    formula::format_number(answer.value, significant_digits, number);
    row[put_text(row, answer_column, number)] = '\0';
    return formula::Fault::None;
}

}  // namespace floatcalc
