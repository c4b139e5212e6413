// The letter and long forms of the options, read alike.
#include "startup/option_argument.hpp"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// One row ties a long name to the letter of its short form, so both spellings reach the caller as
// the same letter. read_argument and long_option_fault search the same table, so a row added here
// is known to both.
struct LongOption {
    const char* name;  // after the "--"
    char letter;
    bool takes_value;  // written --name=VALUE
};
constexpr LongOption long_options[] = {
    {"help", '?', false},
    {"version", 'I', false},
    {"hot-key", 'H', true},
    {"foreground", 'F', true},
    {"background", 'B', true},
    {"curtain-foreground", 'C', true},
    {"curtain-background", 'L', true},
    {"float", 'X', false},
    {"fix", 'P', true},
    {"monochrome", 'M', false},
    {"resident", 'R', false},
    {"unload", 'D', false},
    {"printer", 'W', true},
    {"quiet", 'Q', false},
};

// The tests run left to right, so an empty argument or a lone '-' stops before a read past its
// end. A bare "--" is not long: it ends the options.
bool is_long(const char* arg) { return arg[0] == '-' && arg[1] == '-' && arg[2] != '\0'; }

// The entry whose name the argument spells, up to its end or its '='.
const LongOption* find_long(const char* arg, const char*& equals) {
    const char* name = arg + 2;
    equals = std::strchr(name, '=');
    std::size_t length = equals ? static_cast<std::size_t>(equals - name) : std::strlen(name);
    for (const LongOption& option : long_options) {
        // Both tests are needed: strncmp alone would take --hot for hot-key, since it would
        // compare just three characters.
        if (std::strlen(option.name) == length && std::strncmp(option.name, name, length) == 0) return &option;
    }
    return nullptr;
}

}  // namespace

OptionArgument read_argument(const char* arg) {
    if (is_long(arg)) {
        const char* equals = nullptr;
        const LongOption* option = find_long(arg, equals);
        // A form the fault check refuses reads as no option.
        if (option == nullptr || option->takes_value != (equals != nullptr)) return {0, "", true};
        // The first '=' parts name from value, so --printer=1=PATH gives 'W' and "1=PATH", as
        // /W1=PATH does.
        return {option->letter, equals ? equals + 1 : "", true};
    }
    if (arg[0] == '\0' || arg[1] == '\0') return {};
    // The first character is not examined, so -p4 and /p4 both give 'P' and "4". The cast is
    // needed because toupper is undefined for most negative values.
    return {static_cast<char>(std::toupper(static_cast<unsigned char>(arg[1]))), arg + 2, false};
}

int options_end(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) return i;
    }
    return argc;
}

// Stops at the first fault in argument order; line is written only when the result is true.
bool long_option_fault(int argc, const char* const* argv, char* line, std::size_t size) {
    constexpr const char* hint = "tallypop --help lists the options";
    for (int i = 1; i < options_end(argc, argv); ++i) {
        const char* arg = argv[i];
        if (!is_long(arg)) continue;
        const char* equals = nullptr;
        const LongOption* option = find_long(arg, equals);
        if (option == nullptr) {
            std::snprintf(line, size, "tallypop: unknown option '%s'; %s", arg, hint);
        } else if (option->takes_value && equals == nullptr) {
            std::snprintf(line, size, "tallypop: option '--%s' needs a value (--%s=...); %s", option->name,
                          option->name, hint);
        } else if (!option->takes_value && equals != nullptr) {
            std::snprintf(line, size, "tallypop: option '--%s' takes no value; %s", option->name, hint);
        } else {
            continue;
        }
        return true;
    }
    return false;
}
