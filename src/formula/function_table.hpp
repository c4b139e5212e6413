// The thirty named functions of a formula and the call of a function token.
#pragma once
#include <array>
#include <cstddef>

#include "formula/evaluator.hpp"

namespace formula {

using FunctionOperation = double (*)(Evaluator& ev, double n);

struct FunctionEntry {
    const char* keyword = "";   // lower case, at most 5 characters
    FunctionOperation operation = nullptr;
};

inline constexpr std::size_t function_count = 30;
// In stored order, ended by an empty entry.
extern const std::array<FunctionEntry, function_count + 1> function_table;

// The entry whose keyword equals the name exactly, or nullptr.
const FunctionEntry* find_function(const char* name, std::size_t name_length);

// Calls a function token ("name(argument)"): an unknown name sets message 4 and
// gives 0.0 without evaluating the argument; otherwise the argument is evaluated as
// a level of its own and the function runs on its value, unless that halted.
double invoke_function(Evaluator& ev, const char* token_text);

}  // namespace formula
