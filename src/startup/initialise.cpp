// The initial values of both calculators, then the hooks, then in a foreground
// run the starting calculator: the hooks go in only once the key state is clean.
#include "startup/initialise.hpp"

#include "floatcalc/float_calculator.hpp"
#include "floatcalc/float_memories.hpp"
#include "formula/angle_mode.hpp"
#include "programmer/memories.hpp"
#include "programmer/programmer.hpp"
#include "screen/text_screen.hpp"
#include "startup/active_calculator.hpp"
#include "startup/interrupt_hooks.hpp"
#include "startup/key_loop.hpp"

void initialise(Context& cx) {
    ResidentState& st = cx.state;
    ScreenState& screen = st.screen;
    ProgrammerState& p = st.programmer;

    st.float_calc.angle_mode = formula::AngleMode::Degrees;
    st.float_calc.angle_factor = formula::angle_factor(formula::AngleMode::Degrees);

    screen.window = WindowRect{};  // columns 10..70, rows 5..15
    screen.saved_window = screen.window;
    screen.window_parked = false;

    st.residency.popup_active = false;
    st.residency.hot_key_release_pending = false;
    st.residency.video_nesting = 0xFF;
    screen.shadow_enabled = false;
    st.keys = KeyState{};
    st.help.help_shown = false;
    st.help.help_item = 0;
    p.memory_display_shown = false;
    st.float_calc.memory_window_shown = false;
    st.float_calc.time_display = false;
    p.shift_request = ShiftRequest::None;
    p.paste_request = false;

    read_screen_columns(cx);

    st.activation.active_calculator = ActiveCalculator::Programmers;
    st.activation.current_key = key::none;
    st.activation.message = ErrorCode::None;
    st.float_memories.history_count = 0;
    st.float_memories.history_position = 0;
    clear_float_results(cx);  // the float calculator is not active: nothing is drawn
    st.float_calc.float_screen_drawn = false;
    p.entry_mode = EntryMode::Decimal;
    p.entry_radix = 10;
    clear_entry(cx);
    p.negate_entry = +1;
    p.complement_entry = +1;
    p.accumulator = 0;
    p.value = 0;
    p.current_operator.reset();
    p.store_pending = false;
    p.recall_pending = false;
    p.unsigned_decimal = false;

    screen.show_divide_sign = true;

    install_hooks(cx);

    clear_memories(cx);
    empty_memories(cx);

    if (st.settings.resident) return;  // a resident copy is drawn at each pop-up
    if (!st.settings.float_default) {
        clear_results(cx);
    } else {
        clear_float_results(cx);
        run_before_steps(cx, activate_float_calculator);
    }
}
