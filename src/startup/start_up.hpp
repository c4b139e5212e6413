// The program's entry: settings from the command line, the windows that end the
// program at once, the initialisation and the foreground run.
#pragma once
#include <optional>

#include "startup/information_windows.hpp"
#include "startup/resident_state.hpp"

// argv as main gets it: argv[0] is the program's name, the arguments follow.

// Everything up to the foreground loop. A value: the program has ended with that
// exit code (usage, information, /D, already loaded, a resident install, or 1 when
// the host cannot keep a resident copy or run a calculator at all:
// residency.resident_refused or residency.calculator_refused tells why).
std::optional<int> start_up(Context& cx, int argc, const char* const* argv);
// After the loop: the hooks removed, the screen restored, waiting keys discarded.
int finish_foreground(Context& cx);
// start_up, run_foreground, finish_foreground.
int program_main(Context& cx, int argc, const char* const* argv);

// The settings before any option: defaults by adapter, the screen saved, the
// window colours applied.
void apply_defaults(Context& cx);
// Applies the options from the last argument to the first. Returns the option
// that ends the program ('?', 'I' or 'D'), or 0 when none is reached.
char apply_options(Context& cx, int argc, const char* const* argv);

// What a run whose standard output is no terminal prints for --help, /?,
// --version and /I: the first of them reached from the right; none otherwise.
PlainRequest plain_request(int argc, const char* const* argv);
// The same where it is written --help or --version: its text then goes to standard
// output on a terminal too, whatever its size, as Unix programs do. None for /?
// and /I, which show their windows on a terminal.
PlainRequest long_option_request(int argc, const char* const* argv);
// Whether the command line takes the road to a resident copy: /R, and none of
// the options that end the program at once.
bool asks_resident(int argc, const char* const* argv);
// Whether the option that ends the program is /D.
bool asks_unload(int argc, const char* const* argv);
