// The status windows of loading and unloading, and the wait that follows them.
#include "startup/status_windows.hpp"

#include "pc/machine.hpp"
#include "screen/text_screen.hpp"

namespace {

constexpr int ticks_per_second = 18;
constexpr std::uint8_t timer_tick = 0x1C;

struct StatusLayout {
    int left, top, right, bottom;
    int column;
    const char* text;  // on row 10
};

// In the order of StatusWindow.
constexpr StatusLayout layouts[] = {
    {21, 8, 57, 12, 23, "TALLYPOP ALREADY LOADED IN MEMORY "},
    {20, 8, 60, 13, 22, "  TALLYPOP PROGRAM LOADED IN MEMORY"},
    {17, 8, 62, 12, 19, "TALLYPOP SUCCESSFULLY REMOVED FROM MEMORY "},
    {20, 8, 61, 12, 22, "TALLYPOP CANNOT BE REMOVED FROM MEMORY "},
    {25, 8, 56, 12, 27, "TALLYPOP NOT FOUND IN MEMORY "},
};

constexpr int text_row = 10;
constexpr int hot_key_row = 11;
constexpr int hot_key_column = 30;

// The hot key shown in the blank after ALT-. It is written with the slash rule off,
// so that a hot key '/' reads as the key to press.
void write_hot_key(Context& cx) {
    ScreenState& s = cx.state.screen;
    const char text[2] = {cx.state.settings.hot_key, '\0'};
    bool divide_sign = s.show_divide_sign;
    s.show_divide_sign = false;
    write_text(cx, hot_key_column, hot_key_row, s.window_attribute, text);
    s.show_divide_sign = divide_sign;
}

// The tick handler of a wait while TALLYPOP's own hooks are not installed.
void status_tick(pc::Machine& pc, pc::Registers& regs, void* self) {
    ResidencyState& r = static_cast<ResidentState*>(self)->residency;
    count_status_tick(r);
    pc.pass_on(r.status_previous_tick, regs);
}

}  // namespace

void count_status_tick(ResidencyState& r) {
    if (r.status_countdown != 0) --r.status_countdown;
}

void show_status_window(Context& cx, StatusWindow window) {
    ScreenState& s = cx.state.screen;
    if (window != StatusWindow::Installed) {
        s.window_attribute = grey_on_black;
        s.curtain_attribute = grey_on_black;
    }
    s.shadow_enabled = true;
    draw_curtain(cx);
    const StatusLayout& l = layouts[static_cast<int>(window)];
    draw_window(cx, l.left, l.top, l.right, l.bottom, s.window_attribute, " STATUS WINDOW ");
    write_text(cx, l.column, text_row, s.window_attribute, l.text);
    if (window == StatusWindow::Installed) {
        write_text(cx, l.column, hot_key_row, s.window_attribute, "    ALT-  TO ACTIVATE AT ANY TIME");
        write_hot_key(cx);
    }
}

void wait_status(Context& cx, int seconds) {
    ResidencyState& r = cx.state.residency;
    r.status_countdown = static_cast<std::uint8_t>(ticks_per_second * seconds);
    bool own_tick = !r.hooks_installed;
    if (own_tick) {
        r.status_previous_tick = cx.pc.get_vector(timer_tick);
        cx.pc.set_vector(timer_tick, {status_tick, &cx.state});
    }
    // Events that end first end the wait too.
    cx.pc.begin_tick_wait();
    cx.pc.run_until([&] { return r.status_countdown == 0 || cx.pc.kbhit() || cx.state.keys.alt_down; });
    cx.pc.end_tick_wait();
    if (own_tick) cx.pc.set_vector(timer_tick, r.status_previous_tick);
    r.status_countdown = 0;
    // The key that ended the wait goes no further.
    if (cx.pc.kbhit()) cx.pc.getch();
}
