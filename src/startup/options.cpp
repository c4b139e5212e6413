// The command-line options, taken from the last argument to the first.
#include <cstdlib>
#include <cstring>

#include "pc/machine.hpp"
#include "screen/attributes.hpp"
#include "startup/option_argument.hpp"
#include "startup/start_up.hpp"

namespace {

// The number the value starts with, as the C library reads it: blanks, a sign,
// digits; none gives 0. A number too long for a long reads as its limit, which is
// out of every option's range.
long option_number(const char* value) { return std::strtol(value, nullptr, 10); }

bool is_colour(long n) { return n >= 0 && n <= 15; }

void set_nibble(Attribute& a, long n, int shift) {
    a = static_cast<Attribute>((a & ~(0x0F << shift)) | (n << shift));
}

}  // namespace

char apply_options(Context& cx, int argc, const char* const* argv) {
    Settings& set = cx.state.settings;
    ScreenState& screen = cx.state.screen;
    for (int i = options_end(argc, argv) - 1; i >= 1; --i) {
        const OptionArgument option = read_argument(argv[i]);
        const char* value = option.value;
        const char letter = option.letter;
        switch (letter) {
        case '?':
        case 'I':
        case 'D': return letter;
        case 'H': set.hot_key = value[0]; break;
        case 'F':
        case 'B': {
            long n = option_number(value);
            std::uint8_t& colour = letter == 'F' ? set.foreground_colour : set.background_colour;
            if (is_colour(n)) colour = static_cast<std::uint8_t>(n);
            screen.window_attribute = window_attribute_of(set);
            break;
        }
        case 'C':
        case 'L': {
            long n = option_number(value);
            if (is_colour(n)) set_nibble(screen.curtain_attribute, n, letter == 'C' ? 0 : 4);
            set.option_curtain_attribute = screen.curtain_attribute;
            break;
        }
        case 'X': set.float_default = true; break;
        case 'P':
            if (value[0] >= '0' && value[0] <= '9') set.fixed_places = static_cast<std::uint8_t>(value[0] - '0');
            break;
        case 'M':
            set.monochrome = true;
            screen.window_attribute = grey_on_black;
            screen.curtain_attribute = grey_on_black;
            set.option_curtain_attribute = grey_on_black;
            break;
        case 'R': set.resident = true; break;
        case 'W': {
            long n = option_number(value);
            if (n < 1 || n > 4) break;
            set.printer_index = static_cast<std::uint8_t>(n - 1);
            // /Wn=PATH also names where LPTn's bytes go.
            const char* equals = std::strchr(value, '=');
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

// The option that ends the program: the first /?, /I or /D (or long form) from
// the right; letter 0 when there is none.
OptionArgument ending_option(int argc, const char* const* argv) {
    for (int i = options_end(argc, argv) - 1; i >= 1; --i) {
        const OptionArgument option = read_argument(argv[i]);
        if (option.letter == '?' || option.letter == 'I' || option.letter == 'D') return option;
    }
    return {};
}

PlainRequest request_of(const OptionArgument& option) {
    switch (option.letter) {
    case '?': return PlainRequest::Usage;
    case 'I': return PlainRequest::Information;
    default: return PlainRequest::None;
    }
}

}  // namespace

PlainRequest plain_request(int argc, const char* const* argv) { return request_of(ending_option(argc, argv)); }

PlainRequest long_option_request(int argc, const char* const* argv) {
    const OptionArgument option = ending_option(argc, argv);
    return option.long_form ? request_of(option) : PlainRequest::None;
}

bool asks_resident(int argc, const char* const* argv) {
    bool resident = false;
    for (int i = options_end(argc, argv) - 1; i >= 1; --i) {
        switch (read_argument(argv[i]).letter) {
        case '?':
        case 'I':
        case 'D': return false;
        case 'R': resident = true; break;
        default: break;
        }
    }
    return resident;
}

bool asks_unload(int argc, const char* const* argv) { return ending_option(argc, argv).letter == 'D'; }
