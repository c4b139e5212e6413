// The command-line options, taken from the last argument to the first.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "pc/machine.hpp"
#include "screen/attributes.hpp"
#include "startup/start_up.hpp"

namespace {

// The option letter of an argument, upper case: its second character, the first
// not examined. --help and --version, as whole arguments, stand for ? and I.
// 0 when the argument has no second character.
constexpr const char* long_help = "--help";
constexpr const char* long_version = "--version";

bool is_long_form(const char* arg) { return std::strcmp(arg, long_help) == 0 || std::strcmp(arg, long_version) == 0; }

char option_letter(const char* arg) {
    if (std::strcmp(arg, long_help) == 0) return '?';
    if (std::strcmp(arg, long_version) == 0) return 'I';
    if (arg[0] == '\0') return 0;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(arg[1])));
}

// The number from the third character on, as the C library reads it: blanks, a
// sign, digits; none gives 0. A number too long for a long reads as its limit,
// which is out of every option's range.
long option_number(const char* arg) { return std::strtol(arg + 2, nullptr, 10); }

bool is_colour(long n) { return n >= 0 && n <= 15; }

void set_nibble(Attribute& a, long n, int shift) {
    a = static_cast<Attribute>((a & ~(0x0F << shift)) | (n << shift));
}

}  // namespace

char apply_options(Context& cx, int argc, const char* const* argv) {
    Settings& set = cx.state.settings;
    ScreenState& screen = cx.state.screen;
    for (int i = argc - 1; i >= 1; --i) {
        const char* arg = argv[i];
        char letter = option_letter(arg);
        switch (letter) {
        case '?':
        case 'I':
        case 'D': return letter;
        case 'H': set.hot_key = arg[2]; break;
        case 'F':
        case 'B': {
            long n = option_number(arg);
            std::uint8_t& colour = letter == 'F' ? set.foreground_colour : set.background_colour;
            if (is_colour(n)) colour = static_cast<std::uint8_t>(n);
            screen.window_attribute = window_attribute_of(set);
            break;
        }
        case 'C':
        case 'L': {
            long n = option_number(arg);
            if (is_colour(n)) set_nibble(screen.curtain_attribute, n, letter == 'C' ? 0 : 4);
            set.option_curtain_attribute = screen.curtain_attribute;
            break;
        }
        case 'X': set.float_default = true; break;
        case 'P':
            if (arg[2] >= '0' && arg[2] <= '9') set.fixed_places = static_cast<std::uint8_t>(arg[2] - '0');
            break;
        case 'M':
            set.monochrome = true;
            screen.window_attribute = grey_on_black;
            screen.curtain_attribute = grey_on_black;
            set.option_curtain_attribute = grey_on_black;
            break;
        case 'R': set.resident = true; break;
        case 'W': {
            long n = option_number(arg);
            if (n < 1 || n > 4) break;
            set.printer_index = static_cast<std::uint8_t>(n - 1);
            // /Wn=PATH also names where LPTn's bytes go.
            const char* equals = std::strchr(arg, '=');
            pc::PrinterDevice* port = cx.pc.printer(set.printer_index);
            if (equals != nullptr && equals[1] != '\0' && port != nullptr) port->route_to(equals + 1);
            break;
        }
        case 'Q': set.quiet = true; break;
        default: break;  // no second character, or no option of that letter
        }
    }
    return 0;
}

namespace {

// The argument that ends the program: the first /?, /I or /D (or long form) from
// the right; null when there is none.
const char* ending_argument(int argc, const char* const* argv) {
    for (int i = argc - 1; i >= 1; --i) {
        char letter = option_letter(argv[i]);
        if (letter == '?' || letter == 'I' || letter == 'D') return argv[i];
    }
    return nullptr;
}

PlainRequest request_of(const char* arg) {
    if (arg == nullptr) return PlainRequest::None;
    switch (option_letter(arg)) {
    case '?': return PlainRequest::Usage;
    case 'I': return PlainRequest::Information;
    default: return PlainRequest::None;
    }
}

}  // namespace

PlainRequest plain_request(int argc, const char* const* argv) { return request_of(ending_argument(argc, argv)); }

PlainRequest long_option_request(int argc, const char* const* argv) {
    const char* arg = ending_argument(argc, argv);
    return arg != nullptr && is_long_form(arg) ? request_of(arg) : PlainRequest::None;
}

bool asks_resident(int argc, const char* const* argv) {
    bool resident = false;
    for (int i = argc - 1; i >= 1; --i) {
        switch (option_letter(argv[i])) {
        case '?':
        case 'I':
        case 'D': return false;
        case 'R': resident = true; break;
        default: break;
        }
    }
    return resident;
}
