// One command-line argument read as an option, in its letter form (/R, -r) or its
// long form (--resident), and "--", which ends the options.
#pragma once
#include <cstddef>

// The option's letter, upper case (0: no option), and where its value starts: the
// third character of a letter option, the text after '=' of a long one.
struct OptionArgument {
    char letter = 0;
    const char* value = "";
    bool long_form = false;
};
OptionArgument read_argument(const char* arg);

// The arguments that are options: argv[1] up to the first "--", or all of them.
int options_end(int argc, const char* const* argv);

// A long option the program cannot take (an unknown --word, a value missing or not
// wanted), as one line for standard error with the hint where the options are
// listed. False when every long option is sound; letter options are never faulted.
bool long_option_fault(int argc, const char* const* argv, char* line, std::size_t size);
