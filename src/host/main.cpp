// TALLYPOP on a Linux terminal: the terminal set up, the emulated PC built over
// the host's event loop, and the program's entry run on it.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "host/terminal/controlling_terminal.hpp"
#include "host/terminal/escape_delay.hpp"
#include "host/printer/printer_destination.hpp"
#include "host/writer/renderer.hpp"
#include "host/relay/resident_copy.hpp"
#include "host/relay/residency_link.hpp"
#include "host/system_failure.hpp"
#include "host/terminal/terminal_capabilities.hpp"
#include "host/loop/terminal_events.hpp"
#include "host/terminal/terminal_mode.hpp"
#include "host/loop/terminal_signals.hpp"
#include "host/terminal_size.hpp"
#include "pc/machine.hpp"
#include "startup/option_argument.hpp"
#include "startup/resident_state.hpp"
#include "startup/start_up.hpp"

namespace {

void print_lines(const char* const* line) {
    for (; *line != nullptr; ++line) {
        std::fputs(*line, stdout);
        std::fputc('\n', stdout);
    }
}

// The usage or information text as plain lines on standard output; the usage
// with what --help adds.
int print_text(PlainRequest request, bool help_lines) {
    print_lines(plain_lines(request));
    if (help_lines) print_lines(help_option_lines());
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::perror("tallypop: cannot write standard output");
        return 1;
    }
    return 0;
}

constexpr const char* no_terminal_message = "tallypop: standard input and output must be a terminal\n";

// A terminal the calculator cannot be drawn on: one line on why.
int refuse_terminal(const char* term) {
    if (term == nullptr || *term == '\0') {
        std::fputs("tallypop: TERM is not set; the calculator needs a terminal that can move its cursor\n", stderr);
    } else {
        std::fprintf(stderr, "tallypop: the terminal (TERM=%s) cannot move its cursor; the calculator needs one that can\n",
                     term);
    }
    return 1;
}

// A listing printed on this terminal writes over the calculator: the next frame is whole.
void redraw_whole(void* renderer) { static_cast<host::Renderer*>(renderer)->invalidate(); }

int fail(const host::SystemFailure& failure) {
    host::report_failure(failure);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything can write: a reader that goes away (a printer's pipe, a pipe on
    // standard output) makes a write fail with EPIPE, reported as any failure, instead
    // of a signal that ends the program with the terminal left raw. A shell started
    // later resets every signal before it runs.
    std::signal(SIGPIPE, SIG_IGN);

    // Long options are ours: one the program does not know is refused, as Unix
    // programs do, where an unknown letter option is ignored.
    if (char line[256]; long_option_fault(argc, argv, line, sizeof line)) {
        std::fprintf(stderr, "%s\n", line);
        return 2;
    }
    // --help and --version print their texts wherever standard output goes.
    if (PlainRequest request = long_option_request(argc, argv); request != PlainRequest::None) {
        return print_text(request, request == PlainRequest::Usage);
    }
    int terminal_in = STDIN_FILENO;
    int terminal_out = STDOUT_FILENO;
    host::Fd controlling;
    bool unload_road = asks_unload(argc, argv);
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
        // Without a terminal on both the usage and information texts come as plain
        // lines. Unloading and the check for a loaded copy need no screen: they reach
        // the copy through the controlling terminal and show their windows there
        // (none under /Q); any other run ends after the check.
        if (PlainRequest request = plain_request(argc, argv); request != PlainRequest::None) {
            return print_text(request, false);
        }
        controlling = host::open_controlling_terminal();
        if (!controlling.valid()) {
            if (unload_road) return 0;  // no terminal, so no copy of it to remove
            std::fputs(no_terminal_message, stderr);
            return 1;
        }
        terminal_in = terminal_out = controlling.get();
    }
    const bool calculator_available = terminal_in == STDIN_FILENO;

    host::TerminalFacts facts = host::read_terminal_facts();
    host::TerminalCapabilities caps = host::choose_capabilities(facts);
    if (!caps.addressable) return refuse_terminal(facts.term);

    host::SystemFailure failure;
    auto size = host::read_terminal_size(terminal_out, failure);
    if (!size) return fail(failure);
    // A resident copy starts on a terminal of any size: it may grow later. An unload
    // draws no calculator: its status window shows as far as it fits.
    bool resident_road = asks_resident(argc, argv);
    if (!resident_road && !unload_road && !host::fits_calculator(*size)) {
        std::fprintf(stderr, "tallypop: the terminal is %dx%d; it needs at least %d columns and %d rows\n",
                     size->columns, size->rows, host::min_columns, host::min_rows);
        return 1;
    }

    if (auto f = host::install_signal_handlers()) return fail(*f);
    host::ResizePipe resize;
    if (auto f = resize.open()) return fail(*f);
    host::TerminalMode mode(terminal_in, terminal_out);
    if (auto f = mode.enter()) return fail(*f);

    int code;
    bool calculator_refused = false;
    std::optional<host::SystemFailure> loop_failure;
    static host::PrinterDestination printers[pc::printer_ports] = {
        host::PrinterDestination(0), host::PrinterDestination(1), host::PrinterDestination(2),
        host::PrinterDestination(3)};
    {
        // Large: the renderer's output buffer and last frame, the machine's memory.
        static host::Renderer renderer(caps.colour, caps.glyphs, *size);
        host::TerminalEvents loop(terminal_in, terminal_out, &resize, renderer);
        loop.set_utf8_input(caps.utf8);
        loop.set_escape_delay_ms(host::escape_delays_from(std::getenv("ESCDELAY")).window_ms);
        // Text memory keeps 80 columns at least: on a narrower terminal a resident
        // copy's status window shows as far as it fits.
        pc::Machine machine(loop, std::max(host::min_columns, host::text_columns_for(size->columns)));
        machine.set_residency_available(true);
        machine.set_calculator_available(calculator_available);
        for (int i = 0; i < pc::printer_ports; ++i) {
            printers[i].watch_terminal(terminal_out, redraw_whole, &renderer);
            machine.attach_printer(i, &printers[i]);
        }
        host::ResidencyLink link(terminal_out);
        machine.set_host(&link);
        static ResidentState state{};
        Context cx{state, machine};
        code = program_main(cx, argc, argv);
        calculator_refused = state.residency.calculator_refused;
        loop_failure = loop.failure();
        if (link.stays_resident() && !loop_failure) {
            link.hand_over_input(loop.unread_input());
            code = host::run_resident_copy(mode, resize, machine, link, printers, caps);
        }
    }

    auto restore_failure = mode.restore();
    for (const host::PrinterDestination& printer : printers) {
        if (printer.failure()[0] != '\0') std::fprintf(stderr, "%s\n", printer.failure());
    }
    if (loop_failure) return fail(*loop_failure);
    if (restore_failure) return fail(*restore_failure);
    if (calculator_refused) {
        std::fputs(no_terminal_message, stderr);
        return 1;
    }
    return code;
}
