// What the PC's BIOS and DOS ask of the host they run on: delivering the
// application's screen output, reaching another copy over the multiplex
// interrupt, and keeping or freeing a resident program. Tests run without one.
#pragma once
#include <cstdint>

#include "pc/keyboard_buffer.hpp"
#include "pc/registers.hpp"

namespace pc {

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
    // INT 21h 31h: the program stays resident.
    virtual void keep_resident(std::uint16_t paragraphs) { (void)paragraphs; }
    // INT 21h 49h: a memory block is freed.
    virtual void free_block(std::uint16_t segment) { (void)segment; }
};

}  // namespace pc
