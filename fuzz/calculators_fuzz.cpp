// Fuzzes both calculators through the keyboard interrupt: a foreground run, or a
// resident copy and its pop-up, started with options from the data, then any scan
// codes and timer ticks. After every event the screen and the state keep their
// bounds; at the end ESC ends the run or closes the pop-up and the screen is as found.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formula/formula_state.hpp"
#include "program_harness.hpp"
#include "programmer/entry_modes.hpp"

namespace {

using fuzzing::require;

constexpr std::uint8_t tick_byte = 0xFF;
constexpr std::uint8_t alt_make = 0x38, alt_break = 0xB8;
constexpr std::uint8_t esc_make = 0x01, esc_break = 0x81;
constexpr std::uint8_t hot_key_make = 0x02;  // '1', the default hot key
// Breaks that leave no shift or ctrl down in the BIOS flags, which the hot key needs.
constexpr std::uint8_t modifier_breaks[] = {0xAA, 0xB6, 0x9D};
constexpr int widest_window_column = 79;

// The longest programmers' entry line: the most digits of any radix and its prefix.
constexpr std::size_t programmer_line_limit() {
    std::size_t longest = 0;
    for (const EntryModeInfo& m : entry_modes) longest = std::max(longest, m.max_digits + 1);
    return longest;
}

struct Options {
    bool float_default, monochrome_option, resident, monochrome_adapter, quiet, fixed, colours;
    int columns;
    int fixed_places;
    int foreground, background;
    std::uint32_t seed;
};

Options read_options(const std::uint8_t* data) {
    const std::uint8_t flags = data[0];
    return {.float_default = (flags & 0x01) != 0,
            .monochrome_option = (flags & 0x02) != 0,
            .resident = (flags & 0x04) != 0,
            .monochrome_adapter = (flags & 0x08) != 0,
            .quiet = (flags & 0x10) != 0,
            .fixed = (flags & 0x20) != 0,
            .colours = (flags & 0x40) != 0,
            .columns = 80 + data[1] % 53,
            .fixed_places = data[2] % 10,
            .foreground = data[3] & 0x0F,
            .background = data[3] >> 4,
            .seed = data[4]};
}

std::vector<std::string> command_line(const Options& o) {
    std::vector<std::string> args{"tallypop"};
    if (o.resident) args.push_back("/R");
    if (o.float_default) args.push_back("/X");
    if (o.monochrome_option) args.push_back("/M");
    if (o.fixed) args.push_back("/P" + std::to_string(o.fixed_places));
    if (o.colours) {
        args.push_back("/F" + std::to_string(o.foreground));
        args.push_back("/B" + std::to_string(o.background));
    }
    if (o.quiet) args.push_back("/Q");
    return args;
}

struct Run : fuzzing::Program {
    bool resident;
    bool started = false;  // past the start-up, whose status window stands on the screen

    explicit Run(const Options& o) : Program(o.columns, o.monochrome_adapter, o.seed), resident(o.resident) {
        pc.set_residency_available(o.resident);
    }
};

// What holds after every event and every key step.
void check(void* self) {
    Run& run = *static_cast<Run*>(self);
    const ResidentState& s = run.state;
    const WindowRect& w = s.screen.window;
    require(w.right - w.left == 60 && w.bottom - w.top == 10);
    require(w.left >= 0 && w.top >= 0 && w.bottom < pc::text_rows && w.right <= widest_window_column);
    const std::size_t line_limit = s.activation.active_calculator == ActiveCalculator::Float
                                       ? formula::formula_limit
                                       : programmer_line_limit();
    require(s.entry_line.size() <= line_limit);
    run.memory.check_margins();
    // Past column 80 nothing is drawn; under a closed pop-up nothing at all.
    require(run.memory.columns_as_found(run.columns, 80, run.columns));
    if (run.started && run.resident && !s.residency.popup_active) {
        require(run.memory.columns_as_found(run.columns, 0, 80));
    }
}

void run_events(Run& run) {
    run.pc.run_until([&run] { return run.events.empty(); });
}

// ESC closes an open pop-up at once, and the hot key opens it again.
void finish_resident_copy(Run& run) {
    run_events(run);
    const ResidencyState& r = run.state.residency;
    if (r.popup_active) {
        run.events.key(esc_make);
        run_events(run);
        require(!r.popup_active);
        run.events.key(esc_break);
    }
    // A plain code first: after E0h the shift breaks would be the fake shifts, which
    // leave the BIOS flags alone.
    run.events.key(esc_break);
    for (std::uint8_t code : modifier_breaks) run.events.key(code);
    run.events.key(alt_break);
    run.events.key(alt_make);
    run.events.key(hot_key_make);
    run_events(run);
    require(r.popup_active);
    run.events.key(esc_make);
    run_events(run);
    require(!r.popup_active);
}

}  // namespace

// Bytes 0-4: the options (flags, columns 80..132, fixed places, colours, screen
// seed). The rest: one event a byte, FFh a timer tick, any other a scan code.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t header = 5;
    if (size < header) return 0;
    const Options options = read_options(data);
    Run run(options);
    run.events.set_check(check, &run);
    for (std::size_t i = header; i < size; ++i) {
        if (data[i] == tick_byte) run.events.tick();
        else run.events.key(data[i]);
    }
    const std::vector<pc::Vector> vectors_found = fuzzing::vector_table(run.pc);

    std::vector<std::string> args = command_line(options);
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    Context cx = run.context();
    const std::optional<int> ended = start_up(cx, static_cast<int>(args.size()), argv.data());
    run.started = true;
    check(&run);

    if (options.resident) {
        require(ended == 0 && run.state.residency.hooks_installed);
        finish_resident_copy(run);
    } else {
        require(!ended);
        fuzzing::end_foreground_run(run);
        require(fuzzing::vector_table(run.pc) == vectors_found);
    }
    require(run.memory.columns_as_found(run.columns, 0, run.columns));
    run.memory.check_all_canaries();
    return 0;
}
