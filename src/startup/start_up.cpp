// The road from the command line to the foreground run or the resident copy.
#include "startup/start_up.hpp"

#include "pc/dos_calls.hpp"
#include "pc/machine.hpp"
#include "screen/attributes.hpp"
#include "screen/text_screen.hpp"
#include "startup/active_calculator.hpp"
#include "startup/information_windows.hpp"
#include "startup/initialise.hpp"
#include "startup/interrupt_hooks.hpp"
#include "startup/key_loop.hpp"
#include "startup/status_windows.hpp"
#include "startup/unloading.hpp"

namespace {

constexpr Attribute default_curtain = 0x1F;
constexpr int status_seconds = 3;
constexpr std::uint16_t resident_paragraphs = 0x0E94;

// Every way out of the start-up leaves the screen as it was found.
int end_program(Context& cx) {
    restore_screen(cx);
    cx.pc.discard_keys();
    return 0;
}

int end_after_key(Context& cx) {
    cx.pc.getch();
    return end_program(cx);
}

void report_status(Context& cx, StatusWindow window) {
    if (cx.state.settings.quiet) return;
    show_status_window(cx, window);
    wait_status(cx, status_seconds);
}

int unload(Context& cx) {
    cx.state.screen.window_attribute = grey_on_black;
    cx.state.screen.curtain_attribute = grey_on_black;
    report_status(cx, remove_resident_copy(cx));
    return end_program(cx);
}

int stay_resident(Context& cx) {
    ResidentState& st = cx.state;
    if (!cx.pc.residency_available()) {
        st.residency.resident_refused = true;
        restore_screen(cx);
        remove_hooks(cx);
        return 1;
    }
    st.residency.installing = true;
    if (st.settings.float_default) {
        // Its first step while installing sets it up without drawing: the first
        // pop-up draws it, and its first key step there reads a key.
        run_before_steps(cx, activate_float_calculator);
        st.settings.float_default = false;
    }
    report_status(cx, StatusWindow::Installed);
    st.residency.installing = false;
    restore_screen(cx);
    pc::Registers regs;
    regs.set_ah(pc::dos_keep_resident);
    regs.dx = resident_paragraphs;
    cx.pc.interrupt(pc::dos_interrupt, regs);
    return 0;
}

}  // namespace

void apply_defaults(Context& cx) {
    Settings& set = cx.state.settings;
    ScreenState& screen = cx.state.screen;
    set.printer_index = 0;
    set.monochrome = false;
    screen.show_divide_sign = false;
    set.quiet = false;
    read_screen_columns(cx);
    screen.window_attribute = grey_on_black;

    detect_video(cx);
    save_screen(cx);  // what every exit of the start-up puts back

    set.resident = false;
    set.hot_key = '1';

    if (screen.colour_adapter) {
        set.background_colour = 1;
        set.foreground_colour = 7;
        screen.curtain_attribute = set.option_curtain_attribute = default_curtain;
    } else {
        set.background_colour = 0;
        set.foreground_colour = 7;
        screen.curtain_attribute = set.option_curtain_attribute = grey_on_black;
    }

    set.fixed_places = 0;
    set.float_default = false;
    screen.window_attribute = window_attribute_of(set);
}

std::optional<int> start_up(Context& cx, int argc, const char* const* argv) {
    apply_defaults(cx);
    switch (apply_options(cx, argc, argv)) {
    case '?':
        show_usage_window(cx);
        return end_after_key(cx);
    case 'I':
        show_information_window(cx);
        return end_after_key(cx);
    case 'D': return unload(cx);
    default: break;
    }

    if (resident_copy_answers(cx)) {
        report_status(cx, StatusWindow::AlreadyLoaded);
        return end_program(cx);
    }
    // Past here a calculator is drawn, or the installed window over the program.
    if (!cx.pc.calculator_available()) {
        cx.state.residency.calculator_refused = true;
        end_program(cx);
        return 1;
    }

    initialise(cx);
    // No key step is running yet.
    cx.state.activation.step_running = false;
    cx.state.residency.popup_active = false;

    if (cx.state.settings.resident) return stay_resident(cx);
    return std::nullopt;
}

int finish_foreground(Context& cx) {
    remove_hooks(cx);
    return end_program(cx);
}

int program_main(Context& cx, int argc, const char* const* argv) {
    if (std::optional<int> ended = start_up(cx, argc, argv)) return *ended;
    run_foreground(cx);
    return finish_foreground(cx);
}
