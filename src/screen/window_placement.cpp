// Moving the calculator window one step at a time, and parking it at the top of
// the screen above a memory window.
#include "screen/window_placement.hpp"

#include "screen/popup.hpp"
#include "screen/text_screen.hpp"

namespace {

constexpr int up = 1, down = 2, left = 3, right = 4;

// The limits of a foreground run leave room for the drop shadow on the curtain;
// a pop-up draws none.
constexpr int bottom_limit_foreground = 23, bottom_limit_popup = 24;
constexpr int right_limit_foreground = 77, right_limit_popup = 79;

constexpr WindowRect parked_window{10, 70, 0, 10};

bool at_limit(const WindowRect& w, int direction, bool popup) {
    switch (direction) {
    case up: return w.top <= 0;
    case down: return w.bottom >= (popup ? bottom_limit_popup : bottom_limit_foreground);
    case left: return w.left <= 0;
    case right: return w.right >= (popup ? right_limit_popup : right_limit_foreground);
    default: return true;
    }
}

// One step in the direction; false at the limit. A window that steps has left the
// parked place (it moves in the calculator whose memory window is closed), so the
// next park saves the place it has come to.
bool step(ResidentState& st, int direction) {
    WindowRect& w = st.screen.window;
    if (at_limit(w, direction, popup_open(st))) return false;
    int rows = (direction == down) - (direction == up);
    int columns = (direction == right) - (direction == left);
    w.top = static_cast<std::int8_t>(w.top + rows);
    w.bottom = static_cast<std::int8_t>(w.bottom + rows);
    w.left = static_cast<std::int8_t>(w.left + columns);
    w.right = static_cast<std::int8_t>(w.right + columns);
    st.screen.window_parked = false;
    return true;
}

}  // namespace

formula::Fault move_window(Context& cx, int direction, const WindowMoveCalls& calls) {
    if (cx.state.help.help_shown) {
        if (direction == up || direction == down) calls.turn_help_page(cx, direction);
        return formula::Fault::None;
    }
    if (memory_window_open(cx.state) || !step(cx.state, direction)) return formula::Fault::None;
    return redraw_window(cx, calls.redraw);
}

bool memory_window_open(const ResidentState& st) {
    return st.activation.active_calculator == ActiveCalculator::Float ? st.float_calc.memory_window_shown
                                                                       : st.programmer.memory_display_shown;
}

// Parking a window that still stands parked (ALT-F between two open memory windows,
// or into one with no move since) keeps the place saved first, so closing the
// memory window still brings the window back.
void park_window(Context& cx) {
    ScreenState& s = cx.state.screen;
    if (!s.window_parked) s.saved_window = s.window;
    s.window_parked = true;
    s.window = parked_window;
}

void draw_memory_window_frame(Context& cx) {
    cx.state.screen.shadow_enabled = false;
    draw_window(cx, 0, 11, 79, 24, cx.state.screen.window_attribute, " MEMORY DISPLAY ");
}

void unpark_window(Context& cx) {
    ScreenState& s = cx.state.screen;
    s.window = s.saved_window;
    s.window_parked = false;
}

formula::Fault toggle_memory_window(Context& cx, bool& shown, Operation redraw) {
    shown = !shown;
    if (shown) {
        park_window(cx);
    } else {
        unpark_window(cx);
        restore_screen(cx);
    }
    return redraw_window(cx, redraw);
}

formula::Fault redraw_window(Context& cx, Operation redraw) {
    if (popup_open(cx.state)) restore_screen(cx);
    return redraw(cx);
}
