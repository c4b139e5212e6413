// The keyboard handler (the one-key buffer of a foreground run, the hot key and the
// keys of a pop-up), the video hook, the timer tick and the multiplex handler.
#include "startup/interrupt_hooks.hpp"

#include <cassert>

#include "pc/keyboard_interface.hpp"
#include "screen/attributes.hpp"
#include "screen/keyboard.hpp"
#include "screen/popup.hpp"
#include "screen/text_screen.hpp"
#include "startup/active_calculator.hpp"
#include "startup/key_loop.hpp"
#include "startup/status_windows.hpp"

namespace {

constexpr std::uint8_t prefix_code = 0xE0;
constexpr std::uint8_t alt_press = 0x38;
constexpr std::uint8_t alt_release = 0xB8;
constexpr std::uint8_t first_beyond_table = 0x54;
constexpr std::uint8_t shift_and_ctrl_bits = 0x07;
constexpr int narrowest_popup = 80;
constexpr int widest_popup = 132;

// Interrupts arrive only in a wait. The one wait inside a key step, the printer's,
// masks the keyboard, and the host makes video calls only outside interrupts, so
// no key and no video call reaches a step; ticks may.
void assert_outside_key_step([[maybe_unused]] const ResidentState& rs) {
    assert(!rs.activation.step_running && "an interrupt inside a key step: the step waited for it");
}

void track_shifts(KeyState& k, std::uint8_t s) {
    switch (s) {
    case 0x2A: k.left_shift_down = true; break;
    case 0x36: k.right_shift_down = true; break;
    case 0xAA: k.left_shift_down = false; break;
    case 0xB6: k.right_shift_down = false; break;
    default: break;
    }
}

void open_popup(Context& cx) {
    ResidentState& s = cx.state;
    s.residency.hot_key_release_pending = true;
    detect_video(cx);
    if (!s.screen.colour_adapter) {
        s.screen.window_attribute = s.screen.curtain_attribute = 0x07;
    } else if (!s.settings.monochrome) {
        s.screen.window_attribute = window_attribute_of(s.settings);
        s.screen.curtain_attribute = s.settings.option_curtain_attribute;
    }
    s.residency.popup_active = true;
    s.help.help_shown = false;
    s.keys.left_shift_down = s.keys.right_shift_down = false;
    save_screen(cx);
    guarded_redraw(cx, redraw_active_calculator);
}

// The keys while the calculator owns the keyboard: a foreground run, or a pop-up.
void key_path(Context& cx, std::uint8_t s) {
    ResidentState& rs = cx.state;
    track_shifts(rs.keys, s);
    if (s >= first_beyond_table) return;
    deliver_key(cx, s);
    if (!rs.residency.popup_active || !rs.keys.key_ready) return;
    if (rs.keys.pending_key == static_cast<char>(key::esc)) {
        rs.residency.popup_active = false;
        restore_screen(cx);
        return;
    }
    guarded_key_step(cx);
    if (!rs.residency.popup_active) restore_screen(cx);  // a paste closed the window
}

bool hot_key_opens(const Context& cx, std::uint8_t s) {
    const ResidentState& rs = cx.state;
    int columns = rs.screen.screen_columns;
    return rs.residency.video_nesting == 0xFF && columns >= narrowest_popup &&
           columns <= widest_popup && s < first_beyond_table && rs.keys.alt_down &&
           translate_scan_code(s) == rs.settings.hot_key &&
           (cx.pc.keyboard_flags() & shift_and_ctrl_bits) == 0;
}

}  // namespace

HookedVectors read_hooked_vectors(const pc::Machine& pc) {
    return {pc.get_vector(0x09), pc.get_vector(0x2F), pc.get_vector(0x10), pc.get_vector(0x1C)};
}

void install_hooks(Context& cx) {
    ResidentState& rs = cx.state;
    rs.residency.previous_handlers = read_hooked_vectors(cx.pc);
    cx.pc.set_vector(0x09, {keyboard_handler, &rs});
    cx.pc.set_vector(0x2F, {multiplex_handler, &rs});
    cx.pc.set_vector(0x10, {video_hook, &rs});
    cx.pc.set_vector(0x1C, {tick_handler, &rs});
    rs.residency.installed_handlers = read_hooked_vectors(cx.pc);
    rs.residency.hooks_installed = true;
}

void remove_hooks(Context& cx) {
    const HookedVectors& previous = cx.state.residency.previous_handlers;
    cx.pc.set_vector(0x09, previous.keyboard);
    cx.pc.set_vector(0x2F, previous.multiplex);
    cx.pc.set_vector(0x1C, previous.tick);
    cx.pc.set_vector(0x10, previous.video);
    cx.state.residency.hooks_installed = false;
}

void keyboard_handler(pc::Machine& pc, pc::Registers& regs, void* self) {
    ResidentState& rs = *static_cast<ResidentState*>(self);
    assert_outside_key_step(rs);
    Context cx{rs, pc};
    ResidencyState& r = rs.residency;
    KeyState& k = rs.keys;
    const pc::Vector previous = r.previous_handlers.keyboard;
    if (r.status_countdown != 0) return pc.pass_on(previous, regs);

    read_screen_columns(cx);
    std::uint8_t s = pc.in(0x60);
    bool resident = rs.settings.resident;

    // After the right ALT key (E0h 38h) a further E0h belongs to its release.
    if (k.alt_down && s == prefix_code && r.extended_prefix_state == 2) {
        r.extended_prefix_state = 0;
        return pc.pass_on(previous, regs);
    }
    if (s == prefix_code) r.extended_prefix_state = 1;
    if (s == alt_press) {
        k.alt_down = true;
        if (r.extended_prefix_state == 1) r.extended_prefix_state = 2;
        if (!popup_open(rs)) return pc.pass_on(previous, regs);
    }
    if (r.extended_prefix_state != 2 && s != alt_press && s != prefix_code) r.extended_prefix_state = 0;
    if (s == alt_release) {
        k.alt_down = false;
        if (!resident || (r.hot_key_release_pending && r.popup_active)) {
            r.hot_key_release_pending = false;
            return pc.pass_on(previous, regs);
        }
    }

    bool calculator_owns_keyboard = r.video_nesting == 0xFF && (!resident || r.popup_active);
    if (calculator_owns_keyboard) {
        key_path(cx, s);
    } else {
        if (!resident || !hot_key_opens(cx, s)) return pc.pass_on(previous, regs);
        open_popup(cx);
    }
    pc::acknowledge_key_and_end(pc);  // the scan code never reaches the BIOS
}

void video_hook(pc::Machine& pc, pc::Registers& regs, void* self) {
    ResidentState& rs = *static_cast<ResidentState*>(self);
    assert_outside_key_step(rs);
    // An application writing while the window is open waits until it closes.
    if (rs.residency.popup_active) pc.run_until([&rs] { return !rs.residency.popup_active; });
    ++rs.residency.video_nesting;
    pc.pass_on(rs.residency.previous_handlers.video, regs);
    --rs.residency.video_nesting;
}

void tick_handler(pc::Machine& pc, pc::Registers& regs, void* self) {
    ResidentState& rs = *static_cast<ResidentState*>(self);
    count_status_tick(rs.residency);
    pc.pass_on(rs.residency.previous_handlers.tick, regs);
}

void multiplex_handler(pc::Machine& pc, pc::Registers& regs, void* self) {
    ResidentState& rs = *static_cast<ResidentState*>(self);
    if (regs.ax == install_check) {
        regs.ax = install_answer;
        regs.bx = install_check;
        return;
    }
    if (regs.ax == unload_request) {
        Context cx{rs, pc};
        // Only a copy whose four vectors are still its own may unhook itself, and
        // not while its window is open over the program (another copy can ask then,
        // from a program that was already running).
        bool may_unhook = read_hooked_vectors(pc) == rs.residency.installed_handlers && !rs.residency.popup_active;
        if (may_unhook) remove_hooks(cx);
        regs.ax = may_unhook ? 1 : 0;
        regs.bx = pc::psp_segment;
        return;
    }
    pc.pass_on(rs.residency.previous_handlers.multiplex, regs);
}
