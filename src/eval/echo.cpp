// The escaped, cut echo of a text from the user.
#include "eval/echo.hpp"

#include <cstring>

namespace eval {

namespace {

// A byte as the echo shows it; returns how many characters that takes.
std::size_t escape(unsigned char byte, char (&out)[4]) {
    constexpr char hex[] = "0123456789abcdef";
    if (byte == '\\') {
        out[0] = out[1] = '\\';
        return 2;
    }
    if (byte >= 0x20 && byte < 0x7F) {
        out[0] = static_cast<char>(byte);
        return 1;
    }
    out[0] = '\\';
    out[1] = 'x';
    out[2] = hex[byte >> 4];
    out[3] = hex[byte & 0x0F];
    return 4;
}

}  // namespace

std::size_t echo_text(std::string_view kept, std::size_t length, char (&out)[echo_capacity]) {
    std::size_t shown = 0;   // characters written
    std::size_t taken = 0;   // bytes of the text shown
    for (; taken < kept.size(); ++taken) {
        char piece[4];
        const std::size_t width = escape(static_cast<unsigned char>(kept[taken]), piece);
        if (shown + width > echo_limit) break;   // an escape is shown whole or not at all
        std::memcpy(out + shown, piece, width);
        shown += width;
    }
    if (taken < length) {
        std::memcpy(out + shown, cut_mark.data(), cut_mark.size());
        shown += cut_mark.size();
    }
    out[shown] = '\0';
    return shown;
}

}  // namespace eval
