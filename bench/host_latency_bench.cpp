// From a key's bytes arriving at the host to the terminal output for it: the
// bytes read from a pipe by the event loop, decoded, raised on a machine running
// the float calculator in a foreground run, the key step, and the changed cells
// rendered and written (to /dev/null), as the loop does before it sleeps.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <memory>
#include <string_view>
#include <unistd.h>

#include "host/fd.hpp"
#include "host/writer/renderer.hpp"
#include "host/loop/terminal_events.hpp"
#include "pc/machine.hpp"
#include "startup/key_loop.hpp"
#include "startup/resident_state.hpp"
#include "startup/start_up.hpp"

namespace {

void write_key(int fd, const char* bytes, std::size_t size) {
    if (::write(fd, bytes, size) != static_cast<ssize_t>(size)) std::abort();
}

// Each iteration is two keys (argument: 0 the 16 colours, 1 true colour), '1' typed on the formula line and BACKSPACE taking it
// away, so that the line never fills.
void BM_KeyToTerminalOutput(benchmark::State& state) {
    int fds[2];
    if (::pipe(fds) < 0) {
        state.SkipWithError("no pipe");
        return;
    }
    host::Fd keyboard_read(fds[0]), keyboard_write(fds[1]);
    host::Fd screen(::open("/dev/null", O_WRONLY));
    auto mode = state.range(0) != 0 ? host::ColourMode::TrueColour : host::ColourMode::Palette16;
    auto renderer = std::make_unique<host::Renderer>(mode, host::GlyphSet::Utf8, host::TerminalSize{80, 25});
    host::TerminalEvents loop(keyboard_read.get(), screen.get(), nullptr, *renderer);
    pc::Machine machine(loop, 80);
    auto resident = std::make_unique<ResidentState>();
    Context cx{*resident, machine};
    const char* args[] = {"tallypop", "/X"};
    if (start_up(cx, 2, args)) {
        state.SkipWithError("the program ended at start");
        return;
    }
    // The loop draws only before it sleeps, which a benchmark cannot let it do:
    // the frame after each key is rendered and written here in the same way.
    std::size_t bytes = 0;
    auto draw = [&] {
        std::string_view frame = renderer->render(machine);
        bytes += frame.size();
        if (::write(screen.get(), frame.data(), frame.size()) < 0) std::abort();
    };
    draw();  // the first frame, drawn whole
    bytes = 0;

    for (auto _ : state) {
        write_key(keyboard_write.get(), "1", 1);
        guarded_key_step(cx);   // waits for the key: poll, read, decode, INT 09h, the step
        machine.poll_events();  // the break code raised
        draw();
        write_key(keyboard_write.get(), "\x7f", 1);
        guarded_key_step(cx);
        machine.poll_events();
        draw();
    }
    state.SetItemsProcessed(2 * state.iterations());
    state.counters["bytes_per_key"] = static_cast<double>(bytes) / (2 * static_cast<double>(state.iterations()));
    state.counters["per_key"] =
        benchmark::Counter(2 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_KeyToTerminalOutput)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
