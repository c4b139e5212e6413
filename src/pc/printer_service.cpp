// The BIOS printer service (INT 17h). A byte the device cannot take now is waited
// for, up to the time-out; the port then reads as timed out until its device takes
// bytes again, so that a printer that has stopped costs one time-out, not one a byte.
#include "pc/bios_handlers.hpp"
#include "pc/machine.hpp"

namespace pc {

namespace {

namespace bits = printer_status;

// 0040:0078 .. 007B, the BIOS's time-out byte of each port: ours is 1 from a print
// that timed out until the device takes a byte or is busy no more.
constexpr std::uint16_t printer_time_out_offset = 0x78;
constexpr std::uint16_t time_out_ticks = 91;  // about 5 s at 18.2 ticks a second

std::uint16_t time_out_offset(int port) { return static_cast<std::uint16_t>(printer_time_out_offset + port); }

bool timed_out(const Machine& pc, int port) { return pc.read_byte(bios_data_segment, time_out_offset(port)) != 0; }

void set_timed_out(Machine& pc, int port, bool value) {
    pc.write_byte(bios_data_segment, time_out_offset(port), value ? 1 : 0);
}

std::uint16_t tick_count(const Machine& pc) { return pc.read_word(bios_data_segment, tick_count_offset); }

bool busy(std::uint8_t status) { return (status & bits::selected) && !(status & bits::not_busy); }

std::uint8_t port_status(Machine& pc, int port, PrinterDevice& device) {
    std::uint8_t status = device.status();
    if (!busy(status)) set_timed_out(pc, port, false);
    return timed_out(pc, port) ? static_cast<std::uint8_t>(status | bits::time_out) : status;
}

// The machine's events run until the device takes the byte or the time-out has
// passed; each try is the device's check without waiting. A key now would run a
// key step inside the one that prints, so the keyboard interrupt is masked
// meanwhile, as a PC's BIOS may do; ticks go on, and the screen is drawn.
std::optional<std::uint8_t> wait_to_print(Machine& pc, PrinterDevice& device, std::uint8_t byte) {
    const std::uint8_t mask = pc.in(interrupt_mask_port);
    pc.out(interrupt_mask_port, static_cast<std::uint8_t>(mask | keyboard_irq_bit));
    const std::uint16_t start = tick_count(pc);
    std::optional<std::uint8_t> after;
    pc.run_until([&] {
        after = device.print(byte);
        return after.has_value() || static_cast<std::uint16_t>(tick_count(pc) - start) >= time_out_ticks;
    });
    pc.out(interrupt_mask_port, mask);
    return after;
}

std::uint8_t print_byte(Machine& pc, int port, PrinterDevice& device, std::uint8_t byte) {
    std::optional<std::uint8_t> after = device.print(byte);
    // A port that has timed out answers at once while its device still takes nothing.
    if (!after && !timed_out(pc, port)) {
        after = wait_to_print(pc, device, byte);
        if (!after) device.timed_out();
    }
    set_timed_out(pc, port, !after);
    return after ? *after : static_cast<std::uint8_t>(device.status() | bits::time_out);
}

}  // namespace

void bios_printer_service(Machine& pc, Registers& regs, void*) {
    if (regs.dx >= printer_ports) return;
    const int port = regs.dx;
    PrinterDevice* device = pc.printer(port);
    if (device == nullptr) {
        regs.set_ah(0x00);  // no port there: not selected
        return;
    }
    switch (regs.ah()) {
    case 0x00: regs.set_ah(print_byte(pc, port, *device, regs.al())); break;
    case 0x01:  // initialising the port ends a time-out
        set_timed_out(pc, port, false);
        regs.set_ah(port_status(pc, port, *device));
        break;
    case 0x02: regs.set_ah(port_status(pc, port, *device)); break;
    default: break;
    }
}

}  // namespace pc
