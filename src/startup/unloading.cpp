// The unloading side of the multiplex protocol.
#include "startup/unloading.hpp"

#include "pc/dos_calls.hpp"
#include "pc/machine.hpp"

namespace {

constexpr std::uint16_t environment_word = 0x2C;  // in the program segment prefix
constexpr std::uint16_t unhooked = 1;

void free_block(Context& cx, std::uint16_t segment) {
    pc::Registers regs;
    regs.set_ah(pc::dos_free_block);
    regs.es = segment;
    cx.pc.interrupt(pc::dos_interrupt, regs);  // its result is not examined
}

}  // namespace

bool resident_copy_answers(Context& cx) {
    pc::Registers regs;
    regs.ax = install_check;
    cx.pc.interrupt(pc::multiplex_interrupt, regs);
    return regs.ax == install_answer;
}

StatusWindow remove_resident_copy(Context& cx) {
    if (!resident_copy_answers(cx)) return StatusWindow::NotFound;
    pc::Registers regs;
    regs.ax = unload_request;
    cx.pc.interrupt(pc::multiplex_interrupt, regs);
    if (regs.ax != unhooked) return StatusWindow::CannotBeRemoved;
    // The resident copy has already unhooked itself; nothing can reach it any more.
    std::uint16_t environment = cx.pc.read_word(regs.bx, environment_word);
    free_block(cx, regs.bx);
    free_block(cx, environment);
    return StatusWindow::Removed;
}
