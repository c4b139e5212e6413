// The float calculator's fields, its memories and its formula history.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "formula/formula_state.hpp"
#include "pc/fixed_text.hpp"

struct FloatCalculator {
    FixedText<formula::formula_limit> previous_formula;
    double answer = 0.0;
    FixedText<formula::answer_capacity - 1> answer_text;
    bool time_display = false;
    formula::AngleMode angle_mode = formula::AngleMode::Degrees;
    double angle_factor = formula::degrees_per_radian;
    bool memory_window_shown = false;
    bool float_screen_drawn = false;
};

inline constexpr int history_slots = 10;
inline constexpr std::size_t history_slot_capacity = 50;

struct FloatMemories {
    std::array<double, 10> float_memories{};
    std::array<FixedText<history_slot_capacity>, history_slots> formula_history;  // oldest in slot 0
    std::uint8_t history_count = 0;
    std::int8_t history_position = 0;  // history_count: the place after the newest
};
