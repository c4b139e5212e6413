// Printing the memory listing through the BIOS printer service (INT 17h) on the
// port printer_index names; printer trouble ends it with a message.
#include "floatcalc/printing.hpp"

#include "floatcalc/memory_listing.hpp"
#include "pc/machine.hpp"
#include "pc/printer_port.hpp"

namespace {

constexpr std::uint8_t printer_service = 0x17;
constexpr std::uint8_t print_character = 0x00;
constexpr std::uint8_t read_status = 0x02;

std::uint8_t printer_call(Context& cx, std::uint8_t function, char character = '\0') {
    pc::Registers regs;
    regs.set_ah(function);
    regs.set_al(static_cast<std::uint8_t>(character));
    regs.dx = cx.state.settings.printer_index;
    cx.pc.interrupt(printer_service, regs);
    return regs.ah();
}

// The status bits in the order they are tested; bit 7 (busy) is not among them.
ErrorCode printer_error(std::uint8_t status) {
    namespace bit = pc::printer_status;
    if (status & bit::time_out) return ErrorCode::PrinterTimeOut;
    if (!(status & bit::selected)) return ErrorCode::PrinterNotSelected;
    if (status & bit::io_error) return ErrorCode::PrinterIoError;
    if (status & bit::out_of_paper) return ErrorCode::PrinterOutOfPaper;
    return ErrorCode::None;
}

bool printer_failed(const Context& cx) { return cx.state.activation.message != ErrorCode::None; }

}  // namespace

// Each character is sent only on a good status; a bad one ends the line at once,
// without its line end. The line end itself is sent untested.
void print_line(Context& cx, const char* text) {
    std::uint8_t status = printer_call(cx, read_status);
    for (const char* p = text; *p != '\0'; ++p) {
        if (p != text) status = printer_call(cx, read_status);
        ErrorCode error = printer_error(status);
        if (error != ErrorCode::None) {
            cx.state.activation.message = error;
            return;
        }
        printer_call(cx, print_character, *p);  // the status is asked again before the next
    }
    printer_call(cx, print_character, '\r');
    printer_call(cx, print_character, '\n');
}

formula::Fault print_calculations(Context& cx) {
    cx.state.activation.message = ErrorCode::None;
    print_line(cx, "\n");  // with its line end: the listing starts after an empty line
    if (!printer_failed(cx)) print_line(cx, floatcalc::listing_header);
    if (!printer_failed(cx)) print_line(cx, floatcalc::listing_rule.data());
    floatcalc::ListingRow row;
    for (int i = 0; i < history_slots && !printer_failed(cx); ++i) {
        formula::Fault fault = floatcalc::build_listing_row(cx, i, cx.state.float_memories.float_memories[i], row);
        if (faulted(fault)) return fault;
        print_line(cx, row.data());
    }
    return formula::Fault::None;
}
