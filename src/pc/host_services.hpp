// What the PC's BIOS and DOS ask of the host they run on: delivering the
// application's screen output, reaching another copy over the multiplex
// interrupt, and keeping or freeing a resident program. Tests run without one.
#pragma once
#include <cstdint>

#include "pc/fixed_text.hpp"
#include "pc/keyboard_buffer.hpp"
#include "pc/registers.hpp"

namespace pc {

class Machine;

// What counts as a number when one is picked off the program's screen: the float
// calculator's decimal numbers, or the words of the programmers' entry radix.
enum class NumberKind : std::uint8_t { Float, Decimal, Octal, Hex, Binary };

// A number to pick: its kind, the window the picking starts near (text cells, its
// frame included), and the attribute the hints are drawn in.
struct NumberPick {
    NumberKind kind = NumberKind::Float;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    std::uint8_t hint_attribute = 0x70;
};

// The text of a picked number: its characters as the screen shows them, thousands
// separators left out.
inline constexpr std::size_t picked_number_capacity = 64;
using PickedNumber = FixedText<picked_number_capacity>;

class HostServices {
public:
    virtual ~HostServices() = default;
    // INT 10h reached the video BIOS: the host writes the output that the call stands for.
    virtual void video_output(Registers& regs) { (void)regs; }
    // A keystroke for the BIOS keyboard buffer: true when the host took it (in a
    // resident copy the buffer is the program's input, and has no limit of 15).
    virtual bool store_keystroke(const Keystroke& keystroke) {
        (void)keystroke;
        return false;
    }
    // INT 2Fh reached the end of the chain: a copy elsewhere may answer it.
    virtual void multiplex(Registers& regs) { (void)regs; }
    // The host's clipboard takes a text (the terminal's, where it has one).
    virtual void copy_to_clipboard(const char* text) { (void)text; }
    // The user picks a number off the program's screen: true with its text, false
    // when none was picked (no program's screen here, or the pick was cancelled).
    virtual bool pick_number(Machine& pc, const NumberPick& pick, PickedNumber& text) {
        (void)pc;
        (void)pick;
        (void)text;
        return false;
    }
    // INT 21h 31h: the program stays resident.
    virtual void keep_resident(std::uint16_t paragraphs) { (void)paragraphs; }
    // INT 21h 49h: a memory block is freed.
    virtual void free_block(std::uint16_t segment) { (void)segment; }
};

}  // namespace pc
