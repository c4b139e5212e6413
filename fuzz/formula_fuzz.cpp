// Fuzzes the formula engine: any bytes as a formula, evaluated and written as an answer
// and a time form, with the engine's promises checked on every input.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "formula/angle_mode.hpp"
#include "formula/evaluator.hpp"
#include "formula/formula.hpp"
#include "formula/formula_state.hpp"

namespace {

void require(bool holds) {
    if (!holds) __builtin_trap();
}

// The number text is the value to ten digits: read back, it is within half a unit
// of the tenth digit (plus half a unit of the sixteenth, where rounding started).
// Read as a long double, since DBL_MAX to ten digits is beyond the double range.
void check_number_text(double value) {
    char text[formula::answer_capacity];
    formula::format_number(value, 10, text);
    require(std::strlen(text) <= 17);
    if (!std::isfinite(value)) return;
    const long double back = std::strtold(text, nullptr);
    const long double exact = value;
    require(std::fabs(back - exact) <= 5.0001e-10L * std::fabs(exact) + 1e-323L);
}

void check_answer_text(double value, int fixed_places) {
    char text[formula::answer_capacity];
    formula::format_answer(value, fixed_places, text);
    const std::size_t length = std::strlen(text);
    require(length > 0 && length < formula::answer_capacity);
    const char* point = std::strchr(text, '.');
    if (point != nullptr && std::strchr(text, 'e') == nullptr) {
        const auto places = static_cast<std::size_t>(fixed_places);
        require(places == 0 || std::strlen(point + 1) == places);
    }
}

void check_time_form(double value) {
    char text[formula::time_form_capacity];
    const formula::Fault fault = formula::time_form_text(value, text);
    require(fault == formula::Fault::None ? std::strlen(text) > 4 : text[0] == '\0');
}

}  // namespace

// The first byte chooses the angle mode and the fixed places; the rest is the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto mode = static_cast<formula::AngleMode>(data[0] % 3);
    const int fixed_places = data[0] / 3 % 10;
    std::vector<char> text(data + 1, data + size);
    text.push_back('\0');

    formula::FormulaState e;
    e.angle_factor = formula::angle_factor(mode);
    e.fixed_places = static_cast<std::uint8_t>(fixed_places);
    formula::FormulaContext fx = e.context();
    const formula::Evaluation result = formula::evaluate(fx, text.data());
    require(static_cast<int>(e.message) <= static_cast<int>(ErrorCode::Printing));
    require(e.fixed_places <= 9 && e.foreground_colour <= 15 && e.background_colour <= 15);
    if (result.fault != formula::Fault::None) {
        require(result.value == 0.0);
    } else {
        require(std::isfinite(result.value));
        check_number_text(result.value);
        check_answer_text(result.value, e.fixed_places);
        check_time_form(result.value);
    }

    // No formula of the entry line's length reaches the fixed bounds.
    if (std::strlen(text.data()) <= formula::formula_limit) {
        formula::FormulaState bounded;
        formula::FormulaContext bounded_fx = bounded.context();
        formula::Evaluator ev{bounded_fx};
        formula::evaluate_level(ev, text.data());
        require(ev.halt != formula::Halt::Bounds);
        require(ev.depth == 0);
    }

    // The raw bytes as a double: the formats hold for every value, not only results.
    if (size >= 9) {
        double raw = 0.0;
        std::memcpy(&raw, data + 1, sizeof raw);
        check_number_text(raw);
        check_answer_text(raw, fixed_places);
        check_time_form(raw);
    }
    return 0;
}
