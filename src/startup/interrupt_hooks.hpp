// The four interrupt handlers TALLYPOP installs, and their installation.
#pragma once
#include "pc/machine.hpp"
#include "startup/resident_state.hpp"

void install_hooks(Context& cx);
void remove_hooks(Context& cx);
HookedVectors read_hooked_vectors(const pc::Machine& pc);

// Bound to the ResidentState: pc.set_vector(0x09, {keyboard_handler, &rs}).
void keyboard_handler(pc::Machine& pc, pc::Registers& regs, void* self);
void video_hook(pc::Machine& pc, pc::Registers& regs, void* self);
void tick_handler(pc::Machine& pc, pc::Registers& regs, void* self);
void multiplex_handler(pc::Machine& pc, pc::Registers& regs, void* self);
