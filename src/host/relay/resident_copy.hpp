// The resident copy after its start-up: the user's shell started under it, the
// socket opened, the relay run until the shell ends.
#pragma once
#include <optional>

#include <span>

#include "host/printer/printer_destination.hpp"
#include "host/relay/residency_link.hpp"
#include "host/system_failure.hpp"
#include "host/terminal/terminal_capabilities.hpp"
#include "host/terminal/terminal_mode.hpp"
#include "host/loop/terminal_signals.hpp"
#include "pc/machine.hpp"

namespace host {

// Returns the shell's exit status, or 1 when the copy could not start (the reason
// is printed on standard error once the terminal is restored, by `report`). The
// pop-up draws with the capabilities the foreground run chose; `printers` that
// print on the terminal make it draw itself again whole.
int run_resident_copy(TerminalMode& mode, ResizePipe& resize, pc::Machine& machine, ResidencyLink& link,
                      std::span<PrinterDestination> printers, const TerminalCapabilities& caps);

}  // namespace host
