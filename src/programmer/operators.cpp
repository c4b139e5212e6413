// Operators and ENTER: an operator is carried out when the next one or ENTER comes.
#include "programmer/operators.hpp"

#include "programmer/entry.hpp"
#include "programmer/entry_field.hpp"
#include "programmer/memory_display.hpp"
#include "programmer/operator_line.hpp"
#include "programmer/programmer.hpp"
#include "programmer/value_lines.hpp"
#include "screen/text_screen.hpp"

namespace {

// Runs a calculation as a chain: the accumulator holds the left operand, the current operator
// waits, and the next operator key or ENTER applies it to the typed number. For 12 + 5 * 2 ENTER,
// "+" loads 12, "*" makes it 17 and ENTER gives 34, with no precedence. Typed numbers are read
// with their modifiers applied, so these are switched off once the number is used.
struct OperatorKey {
    KeyCode key;
    ProgrammerOperator op;
};
constexpr OperatorKey operator_keys[] = {
    {'+', ProgrammerOperator::Add},
    {'-', ProgrammerOperator::Subtract},
    {'*', ProgrammerOperator::Multiply},
    {'/', ProgrammerOperator::Divide},
    {'%', ProgrammerOperator::Remainder},
    {key::with_alt('a'), ProgrammerOperator::And},
    {key::with_alt('d'), ProgrammerOperator::Nand},
    {key::with_alt('o'), ProgrammerOperator::Or},
    {key::with_alt('x'), ProgrammerOperator::Xor},
    {key::with_alt('r'), ProgrammerOperator::Nor},
};

void modifiers_off(ProgrammerState& p) {
    p.negate_entry = +1;
    p.complement_entry = +1;
}

// The typed number used up: the line cleared and its field blanked.
void consume_entry(Context& cx) {
    clear_entry(cx);
    blank_entry_field(cx);
}

// The current operator applied to the typed number. On a zero divisor the message
// shows and false comes back with the accumulator unchanged.
bool combine_entry(Context& cx) {
    ProgrammerState& p = cx.state.programmer;
    std::uint32_t v = read_entry(p, cx.state.entry_line.view());
    // Set before the operator is applied, so after a zero divisor value holds that 0 and not an
    // old result.
    p.value = v;
    std::optional<std::uint32_t> result = apply_operator(*p.current_operator, p.accumulator, v);
    if (!result) {
        show_message(cx, ErrorCode::DivideByZero);
        return false;
    }
    p.accumulator = *result;
    p.value = *result;
    return true;
}

}  // namespace

std::optional<std::uint32_t> apply_operator(ProgrammerOperator op, std::uint32_t a, std::uint32_t v) {
    switch (op) {
    // Unsigned arithmetic wraps modulo 2^32: 0 - 1 gives FFFFFFFFh.
    case ProgrammerOperator::Add: return a + v;
    case ProgrammerOperator::Subtract: return a - v;
    case ProgrammerOperator::Multiply: return a * v;
    // The divisor is tested first because C++ leaves division by zero undefined.
    case ProgrammerOperator::Divide: return v == 0 ? std::nullopt : std::optional<std::uint32_t>(a / v);
    case ProgrammerOperator::Remainder: return v == 0 ? std::nullopt : std::optional<std::uint32_t>(a % v);
    case ProgrammerOperator::And: return a & v;
    case ProgrammerOperator::Nand: return ~(a & v);
    case ProgrammerOperator::Or: return a | v;
    case ProgrammerOperator::Xor: return a ^ v;
    case ProgrammerOperator::Nor: return ~(a | v);
    }
    return std::nullopt;
}

std::optional<ProgrammerOperator> operator_for_key(KeyCode key) {
    for (const OperatorKey& k : operator_keys) {
        if (k.key == key) return k.op;
    }
    return std::nullopt;
}

void operator_key(Context& cx, ProgrammerOperator op) {
    ResidentState& s = cx.state;
    ProgrammerState& p = s.programmer;
    show_message(cx, ErrorCode::None);
    // With nothing typed the accumulator is kept: a second operator key just replaces the first,
    // and an operator after ENTER goes on from the result.
    if (!s.entry_line.empty()) {
        if (!p.current_operator) {
            p.accumulator = read_entry(p, s.entry_line.view());  // value already shows it
            consume_entry(cx);
        } else if (combine_entry(cx)) {
            consume_entry(cx);
        }
        // After a zero divisor the line stays, so the divisor can be corrected.
    }
    p.current_operator = op;
    highlight_name(cx, operator_name(op));
    // The next number starts unmodified; the highlight above has already redrawn the line without
    // the modifier's name.
    modifiers_off(p);
    // Needed here because the refresh after the key returns at once on an empty line.
    show_value_lines(cx);
}

void enter_key(Context& cx) {
    ResidentState& s = cx.state;
    ProgrammerState& p = s.programmer;
    if (!s.entry_line.empty()) {
        if (p.current_operator) {
            show_message(cx, ErrorCode::None);
            combine_entry(cx);  // a zero divisor drops the operation: value shows 0
            // Only after combining, which dereferences the operator. With none current, the next
            // typed number followed by an operator loads the accumulator afresh.
            p.current_operator.reset();
        } else {
            p.accumulator = read_entry(p, s.entry_line.view());
            p.store_pending = false;
            p.recall_pending = false;
        }
        // Unlike an operator key, ENTER uses up the line even after a zero divisor.
        consume_entry(cx);
        modifiers_off(p);
        draw_operator_line(cx);
        show_value_lines(cx);
    }
    if (p.memory_display_shown) draw_memory_display(cx);
}

// Clears the state before drawing, since the screen is drawn from it; the stored memories are not
// touched.
void clear_results(Context& cx) {
    ProgrammerState& p = cx.state.programmer;
    p.store_pending = false;
    p.recall_pending = false;
    modifiers_off(p);
    clear_entry(cx);
    p.accumulator = 0;
    p.current_operator.reset();
    p.value = 0;
    draw_programmer_screen(cx);
}
