// UTF-8 characters in the input, by their lead byte; a continuation byte that is
// missing ends the character before it, as an out-of-place one does.
#include "host/terminal/utf8_text.hpp"

#include "host/terminal/key_press.hpp"

namespace host {

Utf8Character utf8_character(std::span<const std::uint8_t> input, std::size_t start) {
    std::uint8_t lead = input[start];
    std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4 : 1;
    std::uint32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
    Utf8Character c;
    for (c.end = start + 1; c.end < start + length; ++c.end) {
        if (c.end == input.size()) {
            c.cut_short = true;
            return c;
        }
        if ((input[c.end] & 0xC0) != 0x80) return c;
        code_point = code_point << 6 | (input[c.end] & 0x3F);
    }
    if (length > 1) c.code_point = code_point;
    return c;
}

DecodedKey text_piece(std::span<const std::uint8_t> input, std::size_t start, bool utf8, bool input_idle) {
    if (!utf8) return piece(DecodeResult::NotAKey, InputKind::Text, start + 1);
    Utf8Character c = utf8_character(input, start);
    if (c.cut_short && !input_idle) return need_more(c.end);
    return piece(DecodeResult::NotAKey, InputKind::Text, c.end);
}

}  // namespace host
