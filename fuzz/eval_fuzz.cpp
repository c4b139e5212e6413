// Fuzzes tallypop-eval's front end: an argument list and standard input, with the
// engine's state carried from one formula to the next. Each input runs four ways
// that must agree: whole, with the input arriving in small pieces, into an output
// that fails part way, and (for standard input) with the lines as arguments.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "../tests/eval/eval_run.hpp"
#include "eval/echo.hpp"
#include "eval/eval_command.hpp"
#include "eval/eval_options.hpp"
#include "eval/refusal.hpp"
#include "messages/message_table.hpp"

namespace {

using eval_testing::ArrivingInput;
using eval_testing::CountingOutput;
using eval_testing::Outcome;

void require(bool holds) {
    if (!holds) __builtin_trap();
}

struct Case {
    std::vector<std::string> args;
    std::string input;
    std::size_t piece_size = 1;
    std::size_t accept_bytes = 0;
};

// Byte 0: the argument count (bits 0-1) and the piece size less one (bits 2-5);
// byte 1: how many bytes the failing output takes; then the arguments, each ended
// by a NUL, and standard input.
Case read_case(const std::uint8_t* data, std::size_t size) {
    Case c;
    const std::size_t count = data[0] & 0x03;
    c.piece_size = 1 + ((data[0] >> 2) & 0x0F);
    c.accept_bytes = data[1];
    std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    while (c.args.size() < count) {
        const std::size_t end = rest.find('\0');
        c.args.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    c.input = rest;
    return c;
}

std::vector<const char*> pointers(const std::vector<std::string>& args) {
    std::vector<const char*> out;
    for (const std::string& a : args) out.push_back(a.c_str());
    return out;
}

Outcome run_whole(const std::vector<std::string>& args, const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int status = eval_testing::run_streams(pointers(args), in, out, err);
    return {status, out.str(), err.str()};
}

Outcome run_in_pieces(const Case& c) {
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < c.input.size(); at += c.piece_size) {
        pieces.push_back(c.input.substr(at, c.piece_size));
    }
    ArrivingInput arriving(std::move(pieces), [] {});
    std::istream in(&arriving);
    std::ostringstream out;
    std::ostringstream err;
    const int status = eval_testing::run_streams(pointers(c.args), in, out, err);
    return {status, out.str(), err.str()};
}

Outcome run_failing(const Case& c) {
    std::istringstream in(c.input);
    CountingOutput sink(c.accept_bytes);
    std::ostream out(&sink);
    std::ostringstream err;
    const int status = eval_testing::run_streams(pointers(c.args), in, out, err);
    return {status, sink.written(), err.str()};
}

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

bool is_message(std::string_view line) {
    for (const char* message : message_texts) {
        if (line == message) return true;
    }
    return false;
}

// The options as the command reads them: where the formulas start, and whether
// --help or --version ends the run before any formula.
struct Parsed {
    std::size_t first_formula = 0;
    bool prints_text = false;
};

Parsed parse(const std::vector<std::string>& args) {
    Parsed p;
    for (; p.first_formula < args.size(); ++p.first_formula) {
        const std::string& arg = args[p.first_formula];
        if (arg == "--") {
            ++p.first_formula;
            break;
        }
        if (arg.rfind("--", 0) != 0) break;
        p.prints_text = p.prints_text || arg == "--help" || arg == "--version";
    }
    return p;
}

// Standard error holds only printable lines: reasons with what they echo escaped
// and cut, the longest a bad option's with the usage line.
void check_error_text(const std::string& err) {
    constexpr std::size_t longest = sizeof "tallypop-eval: bad option ''; " + eval::echo_capacity +
                                    eval::usage_line.size();
    require(err.empty() || err.back() == '\n');
    for (std::string_view line : lines_of(err)) {
        require(line.rfind("tallypop-eval: ", 0) == 0 && line.size() < longest);
        for (char c : line) require(c >= 0x20 && c < 0x7F);
    }
}

// One line an evaluated formula: an answer, a message, or empty for a refusal
// with its line on stderr; status 1 exactly when one was not an answer.
void check_answers(const Case& c, const Parsed& parsed, const Outcome& o) {
    const std::size_t formulas = parsed.first_formula < c.args.size()
                                     ? c.args.size() - parsed.first_formula
                                     : lines_of(c.input).size();
    const std::vector<std::string_view> out_lines = lines_of(o.out);
    require(out_lines.size() == formulas && (o.out.empty() || o.out.back() == '\n'));
    std::size_t refused = 0;
    bool all_answered = true;
    for (std::string_view line : lines_of(o.err)) {
        require(line.rfind("tallypop-eval: formula ", 0) == 0 && line.size() < eval::refusal_line_capacity);
    }
    for (std::string_view line : out_lines) {
        require(line.size() < 48);
        if (line.empty()) {
            ++refused;
            all_answered = false;
        } else if (is_message(line)) {
            all_answered = false;
        } else {
            require(line[0] == '-' || (line[0] >= '0' && line[0] <= '9'));
        }
    }
    require(lines_of(o.err).size() == refused);
    require(o.status == (all_answered ? eval::exit_ok : eval::exit_failure));
}

void require_same(const Outcome& a, const Outcome& b) {
    require(a.status == b.status && a.out == b.out && a.err == b.err);
}

// The output took accept_bytes and then failed: what it took is the start of the
// whole run's answers, and the failure is the last line on stderr, said once.
void check_failing_output(const Case& c, const Outcome& whole, const Outcome& failing) {
    if (whole.status == eval::exit_usage || whole.out.size() <= c.accept_bytes) {
        require_same(whole, failing);
        return;
    }
    const std::string report = "tallypop-eval: cannot write standard output\n";
    require(failing.status == eval::exit_failure);
    require(failing.out == whole.out.substr(0, c.accept_bytes));
    require(failing.err.size() >= report.size());
    const std::size_t before = failing.err.size() - report.size();
    require(failing.err.compare(before, report.size(), report) == 0);
    require(whole.err.compare(0, before, failing.err, 0, before) == 0);
}

// Lines of standard input and the same formulas as arguments give the same run.
void check_lines_as_arguments(const Case& c, const Parsed& parsed, const Outcome& whole) {
    if (parsed.first_formula < c.args.size() || c.input.find('\0') != std::string::npos) return;
    std::vector<std::string> args(c.args.begin(), c.args.end());
    if (!args.empty() && args.back() == "--") args.pop_back();
    args.emplace_back("--");
    for (std::string_view line : lines_of(c.input)) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        args.emplace_back(line);
    }
    require_same(whole, run_whole(args, ""));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const Case c = read_case(data, size);
    const Parsed parsed = parse(c.args);

    const Outcome whole = run_whole(c.args, c.input);
    check_error_text(whole.err);
    if (whole.status == eval::exit_usage) {
        require(whole.out.empty() && lines_of(whole.err).size() == 1);
        require(whole.err.find(eval::usage_line) != std::string::npos);
    } else if (parsed.prints_text) {
        require(whole.status == eval::exit_ok && !whole.out.empty() && whole.err.empty());
    } else {
        check_answers(c, parsed, whole);
    }
    require_same(whole, run_in_pieces(c));
    check_failing_output(c, whole, run_failing(c));
    check_lines_as_arguments(c, parsed, whole);
    return 0;
}
