// The float calculator's key step: the first drawing, the help filter, the window
// moves and the key table.
#include "floatcalc/float_calculator.hpp"

#include "floatcalc/answer_display.hpp"
#include "floatcalc/entry_append.hpp"
#include "floatcalc/float_fields.hpp"
#include "floatcalc/float_keys.hpp"
#include "floatcalc/float_memories.hpp"
#include "floatcalc/printing.hpp"
#include "formula/angle_mode.hpp"
#include "formula/formula.hpp"
#include "help/help.hpp"
#include "screen/keyboard.hpp"
#include "screen/text_screen.hpp"
#include "screen/window_placement.hpp"

using namespace floatcalc;

namespace {

constexpr KeyCode alt_a = key::with_alt('a');
constexpr KeyCode alt_d = key::with_alt('d');
constexpr KeyCode alt_f = key::with_alt('f');
constexpr KeyCode alt_g = key::with_alt('g');
constexpr KeyCode alt_h = key::with_alt('h');
constexpr KeyCode alt_k = key::with_alt('k');
constexpr KeyCode alt_c = key::with_alt('c');
constexpr KeyCode alt_m = key::with_alt('m');
constexpr KeyCode alt_p = key::with_alt('p');
constexpr KeyCode alt_q = key::with_alt('q');
constexpr KeyCode alt_s = key::with_alt('s');
constexpr KeyCode alt_u = key::with_alt('u');
constexpr KeyCode alt_v = key::with_alt('v');
constexpr KeyCode first_typed = 0x20;
constexpr KeyCode last_typed = 0x7A;

constexpr WindowMoveCalls window_moves{turn_help_page, redraw_float};

void type_character(Context& cx, char c) {
    if (!cx.state.entry_line.push_back(c)) return;  // the 40th character is ignored
    show_entry_line(cx);
}

void backspace(Context& cx) {
    cx.state.entry_line.pop_back();
    show_entry_line(cx);
}

formula::Fault enter(Context& cx) {
    if (!cx.state.entry_line.empty()) return enter_formula(cx);
    if (cx.state.float_calc.memory_window_shown) return draw_memory_window(cx);
    return formula::Fault::None;
}

formula::Fault next_angle_mode(Context& cx) {
    FloatCalculator& f = cx.state.float_calc;
    f.angle_mode = formula::next_angle_mode(f.angle_mode);
    f.angle_factor = formula::angle_factor(f.angle_mode);
    return redraw_window(cx, redraw_float);  // the previous formula again, in the new mode
}

formula::Fault print(Context& cx) {
    ErrorCode& message = cx.state.activation.message;
    message = ErrorCode::None;
    show_message(cx, ErrorCode::Printing);
    if (formula::Fault fault = print_calculations(cx); faulted(fault)) return fault;
    show_message(cx, message);  // a printer error, or a blank line
    message = ErrorCode::None;
    return formula::Fault::None;
}

formula::Fault paste_answer(Context& cx) {
    prepare_answer(cx);
    paste_text(cx, cx.state.float_calc.answer_text.c_str());
    ErrorCode pasted = cx.state.activation.message;
    if (formula::Fault fault = redraw_float(cx); faulted(fault)) return fault;
    cx.state.activation.message = pasted;
    if (pasted != ErrorCode::None) show_message(cx, pasted);
    return formula::Fault::None;
}

// ALT-C: the answer as the Answer row shows it (its time form under ALT-S), whole.
void copy_answer(Context& cx) {
    const FloatCalculator& f = cx.state.float_calc;
    if (f.time_display) {
        char text[formula::time_form_capacity];
        if (formula::time_form_text(f.answer, text) == formula::Fault::None) copy_text(cx, text);
        return;
    }
    char text[formula::answer_capacity];
    formula::format_answer(f.answer, cx.state.settings.fixed_places, text);
    copy_text(cx, text);
}

formula::Fault toggle_time_display(Context& cx) {
    FloatCalculator& f = cx.state.float_calc;
    f.time_display = !f.time_display;
    if (f.time_display) return show_time_form(cx, f.answer);
    return redraw_float(cx);
}

formula::Fault act_on_key(Context& cx, KeyCode k, Operation switch_calculator) {
    switch (k) {
    case key::backspace: backspace(cx); break;
    case key::tab:
        clear_float_results(cx);
        draw_formula_cursor(cx);
        break;
    case key::enter: return enter(cx);
    case key::alt_tab:
        clear_memories(cx);
        return redraw_window(cx, redraw_float);
    case alt_a: return next_angle_mode(cx);
    case alt_d: scroll_history(cx, scroll_back); break;
    case alt_u: scroll_history(cx, scroll_forward); break;
    case alt_f: return switch_calculator(cx);
    case alt_g: return print(cx);
    case alt_k: return paste_answer(cx);
    case alt_c: copy_answer(cx); break;
    case alt_v: take_picked_number(cx); break;
    case alt_m: return toggle_memory_window(cx, cx.state.float_calc.memory_window_shown, redraw_float);
    case alt_p: return recall_previous_result(cx);
    case alt_s: return toggle_time_display(cx);
    default:
        // ESC, the keys handled before the table and every other ALT key do nothing here.
        if (k >= first_typed && k <= last_typed) type_character(cx, static_cast<char>(k));
        break;
    }
    return formula::Fault::None;
}

}  // namespace

formula::Fault float_key_step(Context& cx, Operation switch_calculator) {
    ResidentState& s = cx.state;
    KeyCode& k = s.activation.current_key;
    FloatCalculator& f = s.float_calc;

    // The first step after the calculator became active draws it and takes no key.
    if (!f.float_screen_drawn) {
        if (!s.residency.installing) {
            // A fault leaves the screen undrawn: the next step draws it again.
            if (formula::Fault fault = draw_float_screen(cx); faulted(fault)) return fault;
            draw_formula_cursor(cx);
        }
        k = key::none;
        f.float_screen_drawn = true;
    }
    if (s.keys.alt_down) k |= key::alt;

    if (help_page_key(cx, k)) k = key::handled;
    if (k >= key::alt_1 && k <= key::alt_4) {
        if (formula::Fault fault = move_window(cx, k & 0x0F, window_moves); faulted(fault)) return fault;
    }
    if (k == alt_h) {
        open_help(cx);
        k = key::handled;
    }
    // With help on the screen only its page keys, ALT-1, ALT-2, ALT-Q and ESC act.
    if (s.help.help_shown) {
        if (k == alt_q) {
            if (formula::Fault fault = close_help(cx, redraw_float); faulted(fault)) return fault;
        } else if (k != key::esc) {
            k = key::handled;
        }
    }

    return act_on_key(cx, k, switch_calculator);
}
