// Fuzzes the command line: any arguments read into the settings, with the three
// readers of the options agreeing and the leftmost option winning, then the whole
// start-up, over a resident copy or none, run to its end: every way out leaves the
// screen and the interrupt vectors as they were found.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "program_harness.hpp"
#include "screen/attributes.hpp"

namespace {

using fuzzing::Program;
using fuzzing::require;
using fuzzing::vector_table;

// One option of known effect, put leftmost so that it is read last and wins.
enum class Probe : std::uint8_t { None, Printer, FixedPlaces, Foreground, Float, HotKey, Count };

std::string probe_argument(Probe probe, std::uint8_t value) {
    switch (probe) {
    case Probe::Printer: return "/W" + std::to_string(value % 4 + 1) + "=lpt" + std::to_string(value);
    case Probe::FixedPlaces: return "/p" + std::to_string(value % 10);
    case Probe::Foreground: return "-F" + std::to_string(value % 16);
    case Probe::Float: return "/x";
    case Probe::HotKey: return std::string("/H") + static_cast<char>(value);
    default: return {};
    }
}

void check_probe(Probe probe, std::uint8_t value, const Program& run) {
    const Settings& set = run.state.settings;
    switch (probe) {
    case Probe::Printer:
        require(set.printer_index == value % 4);
        require(run.printers[value % 4].destination() == "lpt" + std::to_string(value));
        break;
    case Probe::FixedPlaces: require(set.fixed_places == value % 10); break;
    case Probe::Foreground: require(set.foreground_colour == value % 16); break;
    case Probe::Float: require(set.float_default); break;
    case Probe::HotKey: require(set.hot_key == static_cast<char>(value)); break;
    default: break;
    }
}

// The options alone: what they set stays in range, and the readers that look only
// for the options ending the program, or for the resident road, agree with them.
void check_options(int columns, int argc, const char* const* argv, Probe probe, std::uint8_t value) {
    Program run(columns, false, 0);
    Context cx = run.context();
    apply_defaults(cx);
    const char ending = apply_options(cx, argc, argv);
    require(ending == 0 || ending == '?' || ending == 'I' || ending == 'D');
    const PlainRequest plain = plain_request(argc, argv);
    require((plain == PlainRequest::Usage) == (ending == '?'));
    require((plain == PlainRequest::Information) == (ending == 'I'));
    const Settings& set = run.state.settings;
    require(asks_resident(argc, argv) == (ending == 0 && set.resident));
    require(set.foreground_colour <= 15 && set.background_colour <= 15);
    require(set.fixed_places <= 9 && set.printer_index < pc::printer_ports);
    const ScreenState& screen = run.state.screen;
    require(screen.window_attribute == window_attribute_of(set) || screen.window_attribute == grey_on_black);
    require(screen.curtain_attribute == set.option_curtain_attribute);
    if (ending == 0) check_probe(probe, value, run);
}

// The start-up with these arguments, run to its end, on a machine that may hold a
// resident copy already.
void check_start_up(int columns, bool monochrome, bool residency, bool copy_there, int argc,
                    const char* const* argv) {
    Program run(columns, monochrome, static_cast<std::uint32_t>(columns));
    const std::vector<pc::Vector> vectors_at_power_on = vector_table(run.pc);
    ResidentState copy{};
    if (copy_there) {
        const char* const copy_argv[] = {"tallypop", "/R", "/Q", nullptr};
        Context copy_cx{copy, run.pc};
        run.pc.set_residency_available(true);
        require(start_up(copy_cx, 3, copy_argv) == 0 && copy.residency.hooks_installed);
    }
    run.pc.set_residency_available(residency);
    const std::vector<pc::Vector> vectors_found = vector_table(run.pc);

    Context cx = run.context();
    std::optional<int> ended = start_up(cx, argc, argv);
    const bool installed = ended == 0 && run.state.residency.hooks_installed;
    if (ended) {
        require(*ended == 0 || (*ended == 1 && run.state.residency.resident_refused));
        require(!run.state.residency.resident_refused || !residency);
    } else {
        fuzzing::end_foreground_run(run);
    }
    require(run.memory.columns_as_found(columns, 0, columns));
    run.memory.check_all_canaries();

    const std::vector<pc::Vector> vectors = vector_table(run.pc);
    if (installed) {
        require(!copy_there && residency);
    } else if (vectors != vectors_found) {
        // Only a removal changes them: back to power-on, the copy unhooked.
        require(copy_there && vectors == vectors_at_power_on && !copy.residency.hooks_installed);
    }
}

}  // namespace

// Byte 0: bit 0 the host can keep a resident copy, bit 1 one is there already, bit 2 a
// monochrome adapter. Byte 1: the columns, 80..132. Bytes 2-3: a probe option put
// leftmost and its value. The rest: the arguments, separated by zero bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t header = 4;
    if (size < header) return 0;
    const bool residency = (data[0] & 1) != 0;
    const bool copy_there = (data[0] & 2) != 0;
    const bool monochrome = (data[0] & 4) != 0;
    const int columns = 80 + data[1] % 53;
    const auto probe = static_cast<Probe>(data[2] % static_cast<int>(Probe::Count));
    const std::uint8_t value = data[3];

    std::vector<std::string> args{"tallypop"};
    if (probe != Probe::None) args.push_back(probe_argument(probe, value));
    std::string arg;
    for (std::size_t i = header; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(arg);
            arg.clear();
        } else {
            arg += static_cast<char>(data[i]);
        }
    }
    if (size > header) args.push_back(arg);
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(args.size());

    check_options(columns, argc, argv.data(), probe, value);
    check_start_up(columns, monochrome, residency, copy_there, argc, argv.data());
    return 0;
}
