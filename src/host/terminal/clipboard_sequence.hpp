// The terminal's clipboard: OSC 52 with the text in base64, "ESC ] 52 ; c ;
// BASE64 BEL". Terminals that do not take it ignore it.
#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace host {

// The longest text a calculator copies (an answer, a value line) and more, in
// UTF-8 bytes.
inline constexpr std::size_t max_clipboard_text = 96;

struct ClipboardSequence {
    std::array<char, 8 + (max_clipboard_text + 2) / 3 * 4 + 1> bytes{};
    std::size_t size = 0;
    std::string_view view() const { return {bytes.data(), size}; }
};

// The sequence for `text`, cut to max_clipboard_text characters.
ClipboardSequence clipboard_sequence(std::string_view text);

}  // namespace host
