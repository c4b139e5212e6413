// One key for the programmers' calculator: a waiting store or recall first, then the
// help keys or the key table, then the entry refresh.
#include "help/help.hpp"
#include "programmer/entry.hpp"
#include "programmer/entry_field.hpp"
#include "programmer/memories.hpp"
#include "programmer/memory_display.hpp"
#include "programmer/modifiers.hpp"
#include "programmer/operators.hpp"
#include "programmer/programmer.hpp"
#include "programmer/value_lines.hpp"
#include "screen/keyboard.hpp"
#include "screen/text_screen.hpp"
#include "screen/window_placement.hpp"

namespace {

constexpr WindowMoveCalls window_moves{turn_help_page, redraw_programmer};

bool is_window_key(KeyCode key) { return key >= key::alt_1 && key <= key::alt_4; }

void mark_handled(Context& cx) { cx.state.activation.current_key = key::handled; }

// While help covers the screen only the page keys, the window keys and ALT-Q act.
void help_key(Context& cx, KeyCode key) {
    if (is_window_key(key)) {
        move_window(cx, key & 0x0F, window_moves);
    } else if (key == key::with_alt('q')) {
        close_help(cx, redraw_programmer);
    } else if (!help_page_key(cx, key)) {
        return;  // ESC among them: the loop ends the run
    }
    mark_handled(cx);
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

void table_key(Context& cx, KeyCode key, Operation switch_calculator) {
    if (std::optional<ProgrammerOperator> op = operator_for_key(key)) {
        operator_key(cx, *op);
        return;
    }
    if (is_window_key(key)) {
        move_window(cx, key & 0x0F, window_moves);
        return;
    }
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
        redraw_window(cx, redraw_programmer);
        break;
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
    case key::with_alt('m'): toggle_memory_window(cx, p.memory_display_shown, redraw_programmer); break;
    case key::with_alt('f'): switch_calculator(cx); break;
    case key::with_alt('h'): open_help(cx); break;
    default: type_entry_key(cx, key); break;
    }
}

}  // namespace

void programmer_key(Context& cx, KeyCode key, Operation switch_calculator) {
    ResidentState& s = cx.state;
    ProgrammerState& p = s.programmer;
    if (p.store_pending) {
        store_memory(cx, key);
        mark_handled(cx);  // an ESC here ends only the store
    } else if (p.recall_pending) {
        recall_memory(cx, key);
        mark_handled(cx);
    } else if (s.help.help_shown) {
        help_key(cx, key);
    } else if (key != key::esc) {
        // Marked before the table runs: ALT-F hands the step to the float calculator,
        // which must not see the key again.
        mark_handled(cx);
        table_key(cx, key, switch_calculator);
    }
    if (!s.help.help_shown && s.activation.active_calculator == ActiveCalculator::Programmers) {
        refresh_entry(cx);
    }
}
