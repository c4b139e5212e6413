// The float calculator's key step: the first drawing, the help filter, the window
// moves and the key table.
#include "floatcalc/float_calculator.hpp"

#include "floatcalc/answer_display.hpp"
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
constexpr KeyCode first_typed = 0x20;
constexpr KeyCode last_typed = 0x7A;
constexpr int scroll_back = 1;
constexpr int scroll_forward = 2;

constexpr WindowMoveCalls window_moves{turn_help_page, redraw_float};

void type_character(Context& cx, char c) {
    if (!cx.state.entry_line.push_back(c)) return;  // the 40th character is ignored
    show_entry_line(cx);
}

void backspace(Context& cx) {
    cx.state.entry_line.pop_back();
    show_entry_line(cx);
}

void enter(Context& cx) {
    if (!cx.state.entry_line.empty()) {
        enter_formula(cx);
        return;
    }
    if (cx.state.float_calc.memory_window_shown) draw_memory_window(cx);
}

void next_angle_mode(Context& cx) {
    FloatCalculator& f = cx.state.float_calc;
    f.angle_mode = formula::next_angle_mode(f.angle_mode);
    f.angle_factor = formula::angle_factor(f.angle_mode);
    redraw_window(cx, redraw_float);  // the previous formula again, in the new mode
}

void print(Context& cx) {
    ErrorCode& message = cx.state.activation.message;
    message = ErrorCode::None;
    show_message(cx, ErrorCode::Printing);
    print_calculations(cx);
    show_message(cx, message);  // a printer error, or a blank line
    message = ErrorCode::None;
}

void paste_answer(Context& cx) {
    prepare_answer(cx);
    paste_text(cx, cx.state.float_calc.answer_text.c_str());
    ErrorCode pasted = cx.state.activation.message;
    redraw_float(cx);
    cx.state.activation.message = pasted;
    if (pasted != ErrorCode::None) show_message(cx, pasted);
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

void toggle_time_display(Context& cx) {
    FloatCalculator& f = cx.state.float_calc;
    f.time_display = !f.time_display;
    if (f.time_display) show_time_form(cx, f.answer);
    else redraw_float(cx);
}

void act_on_key(Context& cx, KeyCode k, Operation switch_calculator) {
    switch (k) {
    case key::backspace: backspace(cx); break;
    case key::tab:
        clear_float_results(cx);
        draw_formula_cursor(cx);
        break;
    case key::enter: enter(cx); break;
    case key::alt_tab:
        clear_memories(cx);
        redraw_window(cx, redraw_float);
        break;
    case alt_a: next_angle_mode(cx); break;
    case alt_d: scroll_history(cx, scroll_back); break;
    case alt_u: scroll_history(cx, scroll_forward); break;
    case alt_f: switch_calculator(cx); break;
    case alt_g: print(cx); break;
    case alt_k: paste_answer(cx); break;
    case alt_c: copy_answer(cx); break;
    case alt_m: toggle_memory_window(cx, cx.state.float_calc.memory_window_shown, redraw_float); break;
    case alt_p: recall_previous_result(cx); break;
    case alt_s: toggle_time_display(cx); break;
    default:
        // ESC, the keys handled before the table and every other ALT key do nothing here.
        if (k >= first_typed && k <= last_typed) type_character(cx, static_cast<char>(k));
        break;
    }
}

}  // namespace

void float_key_step(Context& cx, Operation switch_calculator) {
    ResidentState& s = cx.state;
    KeyCode& k = s.activation.current_key;
    FloatCalculator& f = s.float_calc;

    // The first step after the calculator became active draws it and takes no key.
    if (!f.float_screen_drawn) {
        if (!s.residency.installing) {
            draw_float_screen(cx);
            draw_formula_cursor(cx);
        }
        k = key::none;
        f.float_screen_drawn = true;
    }
    if (s.keys.alt_down) k |= key::alt;

    if (help_page_key(cx, k)) k = key::handled;
    if (k >= key::alt_1 && k <= key::alt_4) move_window(cx, k & 0x0F, window_moves);
    if (k == alt_h) {
        open_help(cx);
        k = key::handled;
    }
    // With help on the screen only its page keys, ALT-1, ALT-2, ALT-Q and ESC act.
    if (s.help.help_shown) {
        if (k == alt_q) close_help(cx, redraw_float);
        else if (k != key::esc) k = key::handled;
    }

    act_on_key(cx, k, switch_calculator);
}
