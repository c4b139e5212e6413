// The handlers the machine holds in its vector table at power-on.
#pragma once
#include "pc/registers.hpp"

namespace pc {

class Machine;

void install_bios_handlers(Machine& pc);

void bios_keyboard_handler(Machine& pc, Registers& regs, void* self);   // INT 09h
void bios_video_handler(Machine& pc, Registers& regs, void* self);      // INT 10h
void bios_equipment_handler(Machine& pc, Registers& regs, void* self);  // INT 11h
void bios_keyboard_service(Machine& pc, Registers& regs, void* self);   // INT 16h
void bios_printer_service(Machine& pc, Registers& regs, void* self);    // INT 17h
void bios_user_tick(Machine& pc, Registers& regs, void* self);          // INT 1Ch
void dos_services(Machine& pc, Registers& regs, void* self);            // INT 21h
void dos_multiplex(Machine& pc, Registers& regs, void* self);           // INT 2Fh
void no_handler(Machine& pc, Registers& regs, void* self);              // every other

}  // namespace pc
