// The BIOS and DOS services of the emulated PC: the keyboard handler that fills
// the keyboard buffer, the keyboard service, DOS console input. The printer
// service has a file of its own.
#include "pc/bios_handlers.hpp"

#include "pc/dos_calls.hpp"
#include "pc/keyboard_interface.hpp"
#include "pc/machine.hpp"
#include "pc/us_keyboard.hpp"

namespace pc {

namespace {

// Answers the emulated PC's interrupts. A scan code enters through bios_keyboard_handler, which
// either updates the shift bits or makes a keystroke and stores it; bios_keyboard_service and
// dos_services then read the keyboard buffer, running the machine while they wait for a key. Video
// and multiplex calls are passed to the host if there is one. install_bios_handlers connects the
// handlers to their interrupt numbers.
constexpr std::uint16_t keyboard_status_3 = 0x96;  // bit 1: the last code was E0h
constexpr std::uint8_t last_was_e0 = 0x02;

// Keeps the shift, Ctrl and ALT bits of 0040:0017; true when the code was one of them.
bool track_modifier(Machine& pc, std::uint8_t code, bool extended) {
    std::uint8_t flags = pc.keyboard_flags();
    std::uint8_t make = code & 0x7F;
    bool released = code & break_bit;
    std::uint8_t bit = 0;
    // Shifts count only without the E0h prefix, but Ctrl and ALT count with or without it, so the
    // right-hand Ctrl and ALT share the left ones' bits.
    if (make == left_shift_make && !extended) bit = keyboard_flag::left_shift;
    else if (make == right_shift_make && !extended) bit = keyboard_flag::right_shift;
    else if (make == ctrl_make) bit = keyboard_flag::ctrl;
    else if (make == alt_make) bit = keyboard_flag::alt;
    else if ((make == left_shift_make || make == right_shift_make) && extended) return true;  // fake shifts
    // Reports an ordinary key, which the caller goes on to turn into a keystroke.
    if (bit == 0) return false;
    flags = released ? static_cast<std::uint8_t>(flags & ~bit) : static_cast<std::uint8_t>(flags | bit);
    pc.write_byte(bios_data_segment, keyboard_flags_offset, flags);
    return true;
}

// The keystroke a make code gives with the present shift state.
Keystroke keystroke_for(std::uint8_t make, std::uint8_t flags, bool extended) {
    // Prefixed keys are settled before ALT and Ctrl are looked at. Keypad Enter and '/' keep their
    // characters; the others carry E0h as a marker, so the up arrow (E0h 48h) becomes scan code
    // 48h with character E0h.
    if (extended) {
        if (make == enter_make) return {make, 0x0D};
        if (make == 0x35) return {make, '/'};
        return {make, 0xE0};
    }
    // ALT gives no character, so a program must tell the key by its scan code.
    if (flags & keyboard_flag::alt) return {make, 0};
    char c = 0;
    // The limit also bounds the index into us_layout.
    if (make < 0x3A) {
        bool shifted = flags & (keyboard_flag::left_shift | keyboard_flag::right_shift);
        c = shifted ? us_layout[make].shifted : us_layout[make].plain;
        // Letters become control codes 1 to 26: 'c' gives 3. That result lies below 'A', so the
        // next line cannot change it again.
        if ((flags & keyboard_flag::ctrl) && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 1);
        if ((flags & keyboard_flag::ctrl) && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 1);
    } else if (make >= 0x47 && make <= 0x53) {
        // The string follows the keypad's scan codes from 47h to 53h: 4Bh is index 4, the
        // character '4'.
        c = "789-456+1230."[make - 0x47];
    }
    // Codes in neither range, such as F1 (3Bh), keep the character 0.
    return {make, static_cast<std::uint8_t>(c)};
}

}  // namespace

void bios_keyboard_handler(Machine& pc, Registers&, void*) {
    std::uint8_t code = pc.in(0x60);
    std::uint8_t status = pc.read_byte(bios_data_segment, keyboard_status_3);
    bool extended = status & last_was_e0;
    // The prefix applies to one code only, so the mark is cleared at once; the branch below sets
    // it again if this code is itself a prefix.
    pc.write_byte(bios_data_segment, keyboard_status_3, static_cast<std::uint8_t>(status & ~last_was_e0));
    if (code == extended_prefix) {
        pc.write_byte(bios_data_segment, keyboard_status_3, static_cast<std::uint8_t>(status | last_was_e0));
    } else if (!track_modifier(pc, code, extended) && !(code & break_bit)) {
        // The flags are read after track_modifier has run, and break codes never get here, so code
        // is a plain make code.
        Keystroke k = keystroke_for(code, pc.keyboard_flags(), extended);
        k.origin = pc.key_origin();
        // Keys with no character and no extended code (F-keys aside) are still stored,
        // as the BIOS stores their scan codes; a full buffer drops the key.
        pc.store_keystroke(k);
    }
    // Reached for prefixes, modifiers and releases too: each keyboard interrupt needs its own
    // acknowledgement and end of interrupt.
    acknowledge_key_and_end(pc);
}

void bios_video_handler(Machine& pc, Registers& regs, void*) {
    // Counted even when no host is there to show the output.
    pc.count_video_call();
    if (pc.host()) pc.host()->video_output(regs);
}

void bios_equipment_handler(Machine& pc, Registers& regs, void*) {
    regs.ax = pc.equipment_word();
}

void bios_keyboard_service(Machine& pc, Registers& regs, void*) {
    KeyboardBuffer& buffer = pc.keyboard_buffer();
    switch (regs.ah()) {
    case 0x00:
    case 0x10:
        // The wait can end without a key; AX is then 0 and the buffer is not popped, which would
        // be wrong while it is empty.
        if (!pc.run_until([&] { return !buffer.empty(); })) {
            regs.ax = 0;
            return;
        }
        {
            Keystroke k = buffer.pop();
            // The scan code goes to AH and the character to AL: 'a' with scan code 1Eh gives
            // 1E61h.
            regs.ax = static_cast<std::uint16_t>((k.scan_code << 8) | k.character);
        }
        break;
    case 0x01:
    case 0x11:
        // Events are polled first, so a program looping on this call can see new keys. The key
        // stays in the buffer; with none, the zero flag is set and AX is left alone.
        pc.poll_events();
        regs.zero_flag = buffer.empty();
        if (!buffer.empty()) {
            regs.ax = static_cast<std::uint16_t>((buffer.front().scan_code << 8) | buffer.front().character);
        }
        break;
    case 0x02: regs.set_al(pc.keyboard_flags()); break;
    case 0x05:
        // CH holds the scan code and CL the character. The origin is 0 because a program stored
        // the key; AL returns 0 when it was stored and 1 when it was not.
        regs.set_al(pc.store_keystroke({regs.ch(), regs.cl(), 0}) ? 0 : 1);
        break;
    default: break;
    }
}

// Does nothing, but gives timer_tick and any handler that passes the tick on something to call.
void bios_user_tick(Machine&, Registers&, void*) {}

void dos_services(Machine& pc, Registers& regs, void*) {
    KeyboardBuffer& buffer = pc.keyboard_buffer();
    switch (regs.ah()) {
    // Looks only at the buffer and does not poll; Machine::kbhit polls before it calls this.
    case dos_check_input: regs.set_al(buffer.empty() ? 0x00 : 0xFF); break;
    case dos_read_key:
        if (!pc.run_until([&] { return !buffer.empty(); })) {
            regs.set_al(0);
            return;
        }
        // Only the character is returned; the scan code goes with the popped keystroke.
        regs.set_al(buffer.pop().character);
        break;
    case dos_keep_resident: pc.keep_resident(regs.dx); break;
    case dos_free_block: pc.free_block(regs.es); break;
    default: break;
    }
}

void dos_multiplex(Machine& pc, Registers& regs, void*) {
    // Without a host the registers stay as the caller set them, so nothing has answered.
    if (pc.host()) pc.host()->multiplex(regs);
}

void no_handler(Machine&, Registers&, void*) {}

void install_bios_handlers(Machine& pc) {
    // Fills every vector first, as Machine::interrupt asserts that a handler exists. The real
    // handlers must follow, or this loop would overwrite them.
    for (int n = 0; n < 256; ++n) pc.set_vector(static_cast<std::uint8_t>(n), {no_handler, nullptr});
    pc.set_vector(0x09, {bios_keyboard_handler, nullptr});
    pc.set_vector(0x10, {bios_video_handler, nullptr});
    pc.set_vector(0x11, {bios_equipment_handler, nullptr});
    pc.set_vector(0x16, {bios_keyboard_service, nullptr});
    pc.set_vector(0x17, {bios_printer_service, nullptr});
    pc.set_vector(0x1C, {bios_user_tick, nullptr});
    pc.set_vector(dos_interrupt, {dos_services, nullptr});
    pc.set_vector(multiplex_interrupt, {dos_multiplex, nullptr});
}

}  // namespace pc
