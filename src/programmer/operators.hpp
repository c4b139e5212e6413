// The ten operators, applied strictly from left to right, and ENTER.
#pragma once
#include <cstdint>
#include <optional>

#include "programmer/programmer_state.hpp"
#include "screen/key_state.hpp"
#include "startup/resident_state.hpp"

// a op v on 32-bit words, division and remainder unsigned; none for a zero divisor.
std::optional<std::uint32_t> apply_operator(ProgrammerOperator op, std::uint32_t a, std::uint32_t v);
// The operator a key gives: + - * / % and ALT-A, D, O, X, R.
std::optional<ProgrammerOperator> operator_for_key(KeyCode key);

// Combines a typed number with the accumulator (or loads it), then makes op current.
void operator_key(Context& cx, ProgrammerOperator op);
void enter_key(Context& cx);
