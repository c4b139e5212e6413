// Options, the engine's state for a run of formulas, and the text of each answer.
#include "eval/eval_command.hpp"

#include <cstdint>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "formula/angle_mode.hpp"
#include "formula/formula.hpp"
#include "formula/formula_state.hpp"
#include "messages/message_table.hpp"

namespace eval {

namespace {

constexpr std::string_view usage_line =
    "usage: tallypop-eval [--radians|--gradient] [--fix=N] [--time] [FORMULA ...]";

constexpr std::string_view help_text =
    "Evaluates each FORMULA in turn, or one formula a line from standard input when\n"
    "none is given, and writes one line for each: the answer, or the message the\n"
    "formula set. Memories, the left result and fixed places carry from one formula\n"
    "to the next. A formula is at most 39 characters.\n"
    "\n"
    "  --radians    angles in radians (default: degrees)\n"
    "  --gradient   angles in grads\n"
    "  --fix=N      N fixed decimal places, 0 to 9 (0: off, the default)\n"
    "  --time       answers as hours, minutes and seconds\n"
    "  --help       this text\n"
    "  --           the arguments after it are formulas, even if they start with --\n"
    "\n"
    "Exit status: 0 when every formula gave an answer, 1 when one set a message or\n"
    "was refused, 2 for a bad option.\n";

constexpr std::string_view degree_sign_utf8 = "\xC2\xB0";

struct Options {
    formula::AngleMode angle_mode = formula::AngleMode::Degrees;
    bool angle_given = false;
    std::uint8_t fixed_places = 0;
    bool time_form = false;
    bool help = false;
    int first_formula = 0;   // index into argv
};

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
    if (arg.starts_with(fix) && arg.size() == fix.size() + 1 && arg.back() >= '0' &&
        arg.back() <= '9') {
        options.fixed_places = static_cast<std::uint8_t>(arg.back() - '0');
        return true;
    }
    return false;
}

// The options come first; the first other argument, or the one after "--", starts
// the formulas. Returns the bad option, or nullptr.
const char* read_options(Options& options, int argc, const char* const* argv) {
    int i = 1;
    for (; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (!arg.starts_with("--")) break;
        if (!read_option(options, arg)) return argv[i];
    }
    options.first_formula = i;
    return nullptr;
}

void write_time_form(std::ostream& out, const char* text) {
    for (; *text != '\0'; ++text) {
        if (*text == '\xF8') {
            out << degree_sign_utf8;
        } else {
            out << *text;
        }
    }
}

// Evaluates one formula and writes its line; false when it set a message.
bool answer_formula(formula::FormulaState& run, const Options& options, const char* text,
                    std::ostream& out) {
    formula::FormulaContext fx = run.context();   // colours change only these fields
    const formula::Evaluation result = formula::evaluate(fx, text);
    ErrorCode shown = result.fault != formula::Fault::None ? formula::fault_message(result.fault)
                                                           : run.message;
    if (shown == ErrorCode::None && options.time_form) {
        char time_text[formula::time_form_capacity];
        const formula::Fault fault = formula::time_form_text(result.value, time_text);
        if (fault == formula::Fault::None) {
            write_time_form(out, time_text);
            out << '\n';
            return true;
        }
        shown = formula::fault_message(fault);
    }
    if (shown != ErrorCode::None) {
        out << message_text(shown) << '\n';
        return false;
    }
    char answer[formula::answer_capacity];
    formula::format_answer(result.value, run.fixed_places, answer);
    out << answer << '\n';
    return true;
}

// A formula too long for the entry line is refused: a line on err, an empty one on out.
bool take_formula(formula::FormulaState& run, const Options& options, const char* text,
                  std::ostream& out, std::ostream& err) {
    if (std::strlen(text) > formula::formula_limit) {
        err << "tallypop-eval: formula longer than " << formula::formula_limit
            << " characters: " << text << '\n';
        out << '\n';
        return false;
    }
    return answer_formula(run, options, text, out);
}

}  // namespace

int run_eval(int argc, const char* const* argv, std::istream& in, std::ostream& out,
             std::ostream& err) {
    Options options;
    if (const char* bad = read_options(options, argc, argv); bad != nullptr) {
        err << "tallypop-eval: bad option '" << bad << "'; " << usage_line << '\n';
        return exit_usage;
    }
    if (options.help) {
        out << usage_line << '\n' << help_text;
        return exit_ok;
    }
    formula::FormulaState run;   // one engine for all the formulas
    run.angle_factor = formula::angle_factor(options.angle_mode);
    run.fixed_places = options.fixed_places;
    bool all_answered = true;
    if (options.first_formula < argc) {
        for (int i = options.first_formula; i < argc; ++i) {
            all_answered = take_formula(run, options, argv[i], out, err) && all_answered;
        }
    } else {
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            all_answered = take_formula(run, options, line.c_str(), out, err) && all_answered;
        }
    }
    out.flush();
    return all_answered ? exit_ok : exit_message;
}

}  // namespace eval
