// A run of tallypop-eval: the options, then each formula of the arguments or of
// standard input in one engine, the answers gathered and written out whenever the
// input has to be waited for, and the exit status.
#include "eval/eval_command.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <istream>
#include <ostream>
#include <string_view>

#include "eval/answer_line.hpp"
#include "eval/echo.hpp"
#include "eval/eval_options.hpp"
#include "eval/eval_version.hpp"
#include "eval/input_lines.hpp"
#include "eval/refusal.hpp"
#include "formula/angle_mode.hpp"

namespace eval {

namespace {

struct Run {
    const Options& options;
    std::ostream& out;
    std::ostream& err;
    formula::FormulaState engine{};   // one engine for all the formulas
    bool all_answered = true;
    bool output_failed = false;
    std::array<char, 16384> pending{};   // answers not yet written to out
    std::size_t pending_length = 0;
};

// "tallypop-eval: cannot OPERATION: REASON", the reason from errno when it has one.
void report_failure(std::ostream& err, std::string_view operation, int error) {
    err << "tallypop-eval: cannot " << operation;
    if (error != 0) err << ": " << std::strerror(error);
    err << '\n';
}

// Writes the pending answers to out, the only place that writes there; false,
// reported once, when standard output has failed.
bool flush_answers(Run& run) {
    if (run.output_failed) return false;
    errno = 0;
    run.out.write(run.pending.data(), static_cast<std::streamsize>(run.pending_length));
    run.out.flush();
    run.pending_length = 0;
    if (!run.out.bad()) return true;
    report_failure(run.err, "write standard output", errno);
    run.output_failed = true;
    return false;
}

// Adds text to the pending answers, writing them out whenever the buffer is full.
bool add_output(Run& run, std::string_view text) {
    while (!text.empty()) {
        if (run.pending_length == run.pending.size() && !flush_answers(run)) return false;
        const std::size_t taken = std::min(text.size(), run.pending.size() - run.pending_length);
        std::memcpy(run.pending.data() + run.pending_length, text.data(), taken);
        run.pending_length += taken;
        text.remove_prefix(taken);
    }
    return true;
}

// A refused formula: its reason on err, an empty line on out. The answers before
// it are written first, so that the two streams stay in order where they meet.
bool refuse(Run& run, Refusal why, const FormulaText& formula) {
    char line[refusal_line_capacity];
    const std::size_t length = refusal_line(why, formula, line);
    if (!flush_answers(run)) return false;
    run.err.write(line, static_cast<std::streamsize>(length));
    run.all_answered = false;
    return add_output(run, "\n");
}

// One formula's line; false when standard output has failed.
bool take_formula(Run& run, const FormulaText& formula) {
    const Refusal why = refusal_of(formula);
    if (why != Refusal::None) return refuse(run, why, formula);
    const AnswerLine line = answer_line(run.engine, run.options.time_form, formula.kept.data());
    run.all_answered = run.all_answered && line.answered;
    return add_output(run, {line.text.data(), line.length});
}

bool take_arguments(Run& run, int argc, const char* const* argv) {
    for (int i = run.options.first_formula; i < argc; ++i) {
        const std::string_view text = argv[i];
        if (!take_formula(run, {text, text.size(), false})) return false;
    }
    return flush_answers(run);
}

// The lines of standard input; the answers go out each time no further line has
// arrived, so that a caller that writes a line and waits gets its answer.
bool take_lines(Run& run, std::istream& in) {
    LineReader reader;
    bool may_wait = false;
    for (;;) {
        errno = 0;
        switch (read_line(reader, in, may_wait)) {
        case LineStatus::Line:
            if (!take_formula(run, formula_of(reader.line))) return false;
            may_wait = false;
            break;
        case LineStatus::Waiting:
            if (!flush_answers(run)) return false;
            may_wait = true;
            break;
        case LineStatus::End:
            return flush_answers(run);
        case LineStatus::ReadError: {
            const int error = errno;
            flush_answers(run);
            report_failure(run.err, "read standard input", error);
            return false;
        }
        }
    }
}

}  // namespace

int run_eval(int argc, const char* const* argv, std::istream& in, std::ostream& out,
             std::ostream& err) {
    Options options;
    if (const char* bad = read_options(options, argc, argv); bad != nullptr) {
        const std::string_view text = bad;
        char echo[echo_capacity];
        echo_text(text, text.size(), echo);
        err << "tallypop-eval: bad option '" << echo << "'; " << usage_line << '\n';
        return exit_usage;
    }
    Run run{options, out, err};
    if (options.help) {
        const bool written = add_output(run, usage_line) && add_output(run, "\n") &&
                             add_output(run, help_text) && flush_answers(run);
        return written ? exit_ok : exit_failure;
    }
    if (options.version) {
        const bool written = add_output(run, "tallypop-eval ") && add_output(run, version_text) &&
                             add_output(run, "\n") && flush_answers(run);
        return written ? exit_ok : exit_failure;
    }
    run.engine.angle_factor = formula::angle_factor(options.angle_mode);
    run.engine.fixed_places = options.fixed_places;
    const bool written = options.first_formula < argc ? take_arguments(run, argc, argv)
                                                      : take_lines(run, in);
    return written && run.all_answered ? exit_ok : exit_failure;
}

}  // namespace eval
