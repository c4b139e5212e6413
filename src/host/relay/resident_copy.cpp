// Starting the resident copy's relay. The socket directory is checked before the
// shell starts, so that a copy that cannot be reached never runs one.
#include "host/relay/resident_copy.hpp"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "host/relay/pty_child.hpp"
#include "host/relay/resident_relay.hpp"
#include "host/terminal/escape_delay.hpp"
#include "host/popup/popup_screen.hpp"
#include "host/terminal_size.hpp"
#include "host/socket/terminal_socket.hpp"

namespace host {

namespace {

void redraw_popup(void* popup) { static_cast<PopupScreen*>(popup)->invalidate(); }

}  // namespace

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
    // Large: the relay's queues and the pop-up's drawing.
    static vt::ScreenModel model({size->columns, size->rows},
                                 caps.eight_bit_text ? vt::Encoding::EightBit : vt::Encoding::Utf8,
                                 caps.tmux ? vt::tmux_dialect : vt::Dialect{});
    static PopupScreen popup(caps.colour, caps.glyphs);
    static ResidentRelay relay(STDIN_FILENO, STDOUT_FILENO, resize, signals, child, model, popup);
    for (PrinterDestination& printer : printers) printer.watch_terminal(STDOUT_FILENO, redraw_popup, &popup);
    relay.set_socket(&socket);
    relay.set_escape_delays(escape_delays_from(std::getenv("ESCDELAY")));
    relay.set_input_utf8(caps.utf8);
    link.attach(&relay);
    machine.set_events(relay);
    int status = relay.run(machine);
    socket.close();
    TerminalMode::set_program_on_alternate_screen(model.alternate_screen());
    std::optional<SystemFailure> restore_failure = mode.restore();
    if (relay.failure()) {
        report_failure(*relay.failure());
        return 1;
    }
    if (restore_failure) report_failure(*restore_failure);
    return status;
}

}  // namespace host
