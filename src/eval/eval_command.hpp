// tallypop-eval: formulas from the command line or standard input, one answer line
// each, evaluated in one engine so memories and fixed places carry from one to the next.
#pragma once
#include <iosfwd>

namespace eval {

inline constexpr int exit_ok = 0;
inline constexpr int exit_failure = 1;   // a formula set a message, faulted or was refused,
                                         // or reading or writing failed
inline constexpr int exit_usage = 2;

// argv[0] is the program name. Answers are buffered in out and flushed whenever
// in has nothing more at hand. Returns the exit status.
int run_eval(int argc, const char* const* argv, std::istream& in, std::ostream& out,
             std::ostream& err);

}  // namespace eval
