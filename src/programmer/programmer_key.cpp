// One key for the programmers' calculator: a waiting store or recall first, then the
// help keys or the key table, then the entry refresh.
#include "help/help.hpp"
#include "programmer/entry.hpp"
#include "programmer/entry_field.hpp"
#include "programmer/memories.hpp"
#include "programmer/memory_display.hpp"
#include "programmer/modifiers.hpp"
#include "programmer/operators.hpp"
#include "programmer/picked_number.hpp"
#include "programmer/programmer.hpp"
#include "programmer/shift.hpp"
#include "programmer/value_lines.hpp"
#include "screen/keyboard.hpp"
#include "screen/text_screen.hpp"
#include "screen/window_placement.hpp"

namespace {

// The programmers' redraw as an Operation: it evaluates no formula, so it never faults.
formula::Fault redraw(Context& cx) {
    redraw_programmer(cx);
    return formula::Fault::None;
}

constexpr WindowMoveCalls window_moves{turn_help_page, redraw};

bool is_window_key(KeyCode key) { return key >= key::alt_1 && key <= key::alt_4; }

void mark_handled(Context& cx) { cx.state.activation.current_key = key::handled; }

// While help covers the screen only the page keys, the window keys and ALT-Q act.
formula::Fault help_key(Context& cx, KeyCode key) {
    formula::Fault fault = formula::Fault::None;
    if (is_window_key(key)) {
        fault = move_window(cx, key & 0x0F, window_moves);
    } else if (key == key::with_alt('q')) {
        fault = close_help(cx, redraw);
    } else if (!help_page_key(cx, key)) {
        return formula::Fault::None;  // ESC among them: the loop ends the run
    }
    if (!faulted(fault)) mark_handled(cx);
    return fault;
}

// ALT-K: the line of the entry mode typed into the application.
void paste_value(Context& cx) {
    ProgrammerState& p = cx.state.programmer;
    p.paste_request = true;
    show_value_lines(cx);
    p.paste_request = false;
    redraw_programmer(cx);
    if (cx.state.activation.message != ErrorCode::None) show_message(cx, cx.state.activation.message);
}

// ALT-C: the line of the entry mode, as shown, to the clipboard.
void copy_value(Context& cx) {
    const ProgrammerState& p = cx.state.programmer;
    copy_text(cx, value_line_text(p.value, p.entry_mode, p.unsigned_decimal).c_str());
}

formula::Fault table_key(Context& cx, KeyCode key, Operation switch_calculator) {
    if (std::optional<ProgrammerOperator> op = operator_for_key(key)) {
        operator_key(cx, *op);
        return formula::Fault::None;
    }
    if (is_window_key(key)) return move_window(cx, key & 0x0F, window_moves);
    ProgrammerState& p = cx.state.programmer;
    switch (key) {
    case 'x': case 'o': case 'l': case 'X': case 'O': case 'L':
        start_prefix(cx, static_cast<char>(key));
        break;
    case key::enter: enter_key(cx); break;
    case key::backspace: delete_entry_character(cx); break;
    case key::tab: clear_results(cx); break;
    case key::alt_tab:
        empty_memories(cx);
        return redraw_window(cx, redraw);
    case ',': p.shift_request = ShiftRequest::Left; break;
    case '.': p.shift_request = ShiftRequest::Right; break;
    case key::with_alt('e'): toggle_modifier(cx, Modifier::Negate); break;
    case key::with_alt('n'): toggle_modifier(cx, Modifier::Complement); break;
    case key::with_alt('p'): toggle_unsigned_decimal(cx); break;
    case key::with_alt('t'): cycle_entry_mode(cx); break;
    case key::with_alt('s'): start_store(cx); break;
    case key::with_alt('l'): start_recall(cx); break;
    case key::with_alt('k'): paste_value(cx); break;
    case key::with_alt('c'): copy_value(cx); break;
    case key::with_alt('v'): enter_picked_number(cx); break;
    case key::with_alt('m'): return toggle_memory_window(cx, p.memory_display_shown, redraw);
    case key::with_alt('f'): return switch_calculator(cx);
    case key::with_alt('h'): open_help(cx); break;
    default: type_entry_key(cx, key); break;
    }
    return formula::Fault::None;
}

}  // namespace

formula::Fault programmer_key(Context& cx, KeyCode key, Operation switch_calculator) {
    ResidentState& s = cx.state;
    ProgrammerState& p = s.programmer;
    formula::Fault fault = formula::Fault::None;
    if (p.store_pending) {
        store_memory(cx, key);
        mark_handled(cx);  // an ESC here ends only the store
    } else if (p.recall_pending) {
        recall_memory(cx, key);
        mark_handled(cx);
    } else if (s.help.help_shown) {
        fault = help_key(cx, key);
    } else if (key != key::esc) {
        // Marked before the table runs: ALT-F hands the step to the float calculator,
        // which must not see the key again.
        mark_handled(cx);
        fault = table_key(cx, key, switch_calculator);
    }
    if (faulted(fault)) return fault;  // the float calculator's first drawing, after ALT-F
    if (!s.help.help_shown && s.activation.active_calculator == ActiveCalculator::Programmers) {
        refresh_entry(cx);
    }
    return formula::Fault::None;
}
