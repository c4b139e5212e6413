// tallypop-eval's options: each one's rule, and the help text that lists them.
#include "eval/eval_options.hpp"

#include "formula/angle_mode.hpp"

namespace eval {

// Walks the arguments from argv[1], setting fields of Options for each option it knows, until a
// formula or a lone "--" ends them. read_options hands back the first argument that read_option
// rejects. Nothing is acted on during the walk, so a bad option is reported even when --help
// stands before it.
const std::string_view help_text =
    "Evaluates each FORMULA in turn, or one formula a line from standard input when\n"
    "none is given, and writes one line for each: the answer, or the message the\n"
    "formula set. Memories, the left result and fixed places carry from one formula\n"
    "to the next. A formula is at most 39 characters; a longer one, or a line holding\n"
    "a NUL byte, is refused with an empty line and its reason on standard error.\n"
    "\n"
    "  --radians    angles in radians (default: degrees)\n"
    "  --gradient   angles in grads\n"
    "  --fix=N      N fixed decimal places, 0 to 9 (0: off, the default)\n"
    "  --time       answers as hours, minutes and seconds\n"
    "  --help       this text\n"
    "  --version    the program's name and version\n"
    "  --           the arguments after it are formulas, even if they start with --\n"
    "\n"
    "Exit status: 0 when every formula gave an answer, 1 when one set a message or\n"
    "was refused or input or output failed, 2 for a bad option.\n";

namespace {

// Even the same angle twice is refused, since angle_given records that a choice was made: in
// --radians --radians the second is the bad option.
bool set_angle(Options& options, formula::AngleMode mode) {
    if (options.angle_given) return false;
    options.angle_mode = mode;
    options.angle_given = true;
    return true;
}

// One option; false for anything else starting with "--".
bool read_option(Options& options, std::string_view arg) {
    constexpr std::string_view fix = "--fix=";
    if (arg == "--radians") return set_angle(options, formula::AngleMode::Radians);
    if (arg == "--gradient") return set_angle(options, formula::AngleMode::Gradient);
    if (arg == "--time") return options.time_form = true;
    if (arg == "--help") return options.help = true;
    if (arg == "--version") return options.version = true;
    // Exactly one digit: --fix=3 has 7 characters and gives 3, while --fix= with 6 and --fix=12
    // with 8 are refused. A repeated --fix replaces the earlier value.
    if (arg.starts_with(fix) && arg.size() == fix.size() + 1 && arg.back() >= '0' &&
        arg.back() <= '9') {
        options.fixed_places = static_cast<std::uint8_t>(arg.back() - '0');
        return true;
    }
    return false;
}

}  // namespace

const char* read_options(Options& options, int argc, const char* const* argv) {
    int i = 1;
    for (; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        // A single dash starts a formula, so -5+2 ends the options.
        if (!arg.starts_with("--")) break;
        if (!read_option(options, arg)) return argv[i];
    }
    // With no formula left i equals argc, which makes the caller read standard input.
    options.first_formula = i;
    return nullptr;
}

}  // namespace eval
