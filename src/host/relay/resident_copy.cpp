// Starting the resident copy's relay. The socket directory is checked before the
// shell starts, so that a copy that cannot be reached never runs one.
#include "host/relay/resident_copy.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

#include "host/relay/pty_child.hpp"
#include "host/relay/resident_relay.hpp"
#include "host/terminal/escape_delay.hpp"
#include "host/popup/popup_screen.hpp"
#include "host/terminal_size.hpp"
#include "host/socket/terminal_socket.hpp"

namespace host {

namespace {

// The printers hold the window as an untyped pointer, so whatever is registered with this function
// must be a PopupScreen.
void redraw_popup(void* popup) { static_cast<PopupScreen*>(popup)->invalidate(); }

// The program's screen, the window over it and the relay: large (the model's
// cells, the window's drawing, the relay's queues), so made once, on the heap.
struct RelayParts {
    RelayParts(TerminalSize size, const TerminalCapabilities& caps, ResizePipe& resize, SignalPipe& signals,
               PtyChild& child)
        : model({size.columns, size.rows}, caps.eight_bit_text ? vt::Encoding::EightBit : vt::Encoding::Utf8,
                caps.dialect),
          popup(caps.colour, caps.glyphs),
          relay(STDIN_FILENO, STDOUT_FILENO, resize, signals, child, model, popup) {}

    // The order of these members matters: relay is built from model and popup, so both must be
    // declared, and thus constructed, before it.
    vt::ScreenModel model;
    PopupScreen popup;
    ResidentRelay relay;
};

}  // namespace

// Returns what the relay's run gives, or 1 when a step of the start or the relay itself fails.
// Each failed step restores the terminal's mode before it reports, and once the shell runs, also
// hangs it up.
int run_resident_copy(TerminalMode& mode, ResizePipe& resize, pc::Machine& machine, ResidencyLink& link,
                      std::span<PrinterDestination> printers, const TerminalCapabilities& caps) {
    SystemFailure failure;
    std::optional<TerminalSize> size = read_terminal_size(STDOUT_FILENO, failure);
    if (!size) {
        mode.restore();
        report_failure(failure);
        return 1;
    }
    SocketPath directory;
    if (std::optional<SocketFailure> unsafe = socket_directory(directory, true)) {
        mode.restore();
        report_failure(*unsafe);
        return 1;
    }
    // Opened before the shell starts, so that the SIGCHLD of a shell that ends at once already
    // finds its pipe.
    SignalPipe signals;
    if (auto f = signals.open({SIGCHLD, SIGHUP, SIGTERM, SIGINT, SIGCONT})) {
        mode.restore();
        report_failure(*f);
        return 1;
    }
    PtyChild child;
    if (auto f = child.start(user_shell(), mode.saved_mode(), *size)) {
        mode.restore();
        report_failure(*f);
        return 1;
    }
    TerminalSocketServer socket;
    // The socket is opened for the shell's own terminal device, which is known only once the child
    // has started.
    if (std::optional<SocketFailure> f = socket.open(child.terminal_device())) {
        child.hang_up();
        mode.restore();
        report_failure(*f);
        return 1;
    }
    if (auto f = mode.enter_relay()) {
        child.hang_up();
        mode.restore();
        report_failure(*f);
        return 1;
    }
    auto parts = std::make_unique<RelayParts>(*size, caps, resize, signals, child);
    ResidentRelay& relay = parts->relay;
    for (PrinterDestination& printer : printers) printer.watch_terminal(STDOUT_FILENO, redraw_popup, &parts->popup);
    relay.set_socket(&socket);
    relay.set_escape_delays(escape_delays_from(std::getenv("ESCDELAY")));
    relay.set_input_utf8(caps.utf8);
    // From here the link answers no multiplex call or free over the socket, and video output goes
    // to this relay.
    link.attach(&relay);
    pc::EventSource& start_up_events = machine.events();
    machine.set_events(relay);
    int status = relay.run(machine);
    // Nothing keeps the relay's parts once it has ended.
    machine.set_events(start_up_events);
    link.detach();
    // The printers, like the machine and the link, belong to the caller and outlive `parts`; a
    // pointer left in them would dangle after the return.
    for (PrinterDestination& printer : printers) printer.watch_terminal(STDOUT_FILENO, nullptr, nullptr);
    socket.close();
    TerminalMode::set_program_on_alternate_screen(parts->model.alternate_screen());
    // Restored before either failure is reported. A failure here is reported only if the relay had
    // none, and leaves the status as it is.
    std::optional<SystemFailure> restore_failure = mode.restore();
    if (relay.failure()) {
        report_failure(*relay.failure());
        return 1;
    }
    if (restore_failure) report_failure(*restore_failure);
    return status;
}

}  // namespace host
