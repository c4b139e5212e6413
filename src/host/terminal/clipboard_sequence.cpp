// Base64 (RFC 4648, with padding) inside the OSC 52 frame.
#include "host/terminal/clipboard_sequence.hpp"

#include <algorithm>
#include <cstdint>

namespace host {

namespace {
constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view start = "\x1b]52;c;";
}  // namespace

ClipboardSequence clipboard_sequence(std::string_view text) {
    text = text.substr(0, std::min(text.size(), max_clipboard_text));
    ClipboardSequence s;
    auto put = [&s](char c) { s.bytes[s.size++] = c; };
    for (char c : start) put(c);
    for (std::size_t i = 0; i < text.size(); i += 3) {
        std::uint32_t group = static_cast<std::uint8_t>(text[i]) << 16;
        if (i + 1 < text.size()) group |= static_cast<std::uint8_t>(text[i + 1]) << 8;
        if (i + 2 < text.size()) group |= static_cast<std::uint8_t>(text[i + 2]);
        put(alphabet[(group >> 18) & 0x3F]);
        put(alphabet[(group >> 12) & 0x3F]);
        put(i + 1 < text.size() ? alphabet[(group >> 6) & 0x3F] : '=');
        put(i + 2 < text.size() ? alphabet[group & 0x3F] : '=');
    }
    put('\x07');
    return s;
}

}  // namespace host
