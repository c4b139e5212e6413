// The pasted characters, one piece each, and the end marker, which may be cut by a
// pause: the part taken before it is remembered so that the rest still ends the paste.
#include "host/terminal/bracketed_paste.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "host/terminal/key_press.hpp"
#include "host/terminal/utf8_text.hpp"
#include "pc/us_keyboard.hpp"

namespace host {

namespace {

constexpr std::array<std::uint8_t, 6> paste_end = {esc, '[', '2', '0', '1', '~'};

// The end marker (what of it was not taken yet) at the start of the input; none where
// the input goes on otherwise.
std::optional<DecodedKey> end_marker_piece(DecoderState& state, std::span<const std::uint8_t> input,
                                           bool input_idle) {
    std::span<const std::uint8_t> rest = std::span(paste_end).subspan(state.terminator_taken);
    std::size_t compared = std::min(rest.size(), input.size());
    auto matched = static_cast<std::size_t>(std::mismatch(rest.begin(), rest.begin() + compared, input.begin()).first -
                                            rest.begin());
    if (matched == rest.size()) {
        state = DecoderState{};
        return piece(DecodeResult::NotAKey, InputKind::PasteEnd, matched);
    }
    if (matched < input.size()) return std::nullopt;
    if (!input_idle) return need_more(matched);
    state.terminator_taken = static_cast<std::uint8_t>(state.terminator_taken + matched);
    state.paste_bytes += static_cast<std::uint32_t>(matched);
    DecodedKey k = piece(DecodeResult::NotAKey, InputKind::Text, matched);
    k.pasted = true;
    return k;
}

}  // namespace

DecodedKey paste_piece(DecoderState& state, std::span<const std::uint8_t> input, bool utf8, bool input_idle) {
    if (state.terminator_taken > 0) {
        if (auto end = end_marker_piece(state, input, input_idle)) return *end;
        state.terminator_taken = 0;  // no end after all: the part taken was text
    }
    std::uint8_t b = input[0];
    if (b == esc && input.size() == 1 && input_idle) {
        state = DecoderState{};
        return key_piece(input, 1, plain_key(pc::esc_make));
    }
    if (b == esc) {
        if (auto end = end_marker_piece(state, input, input_idle)) return *end;
    }
    DecodedKey k;
    if (b >= 0x20 && b <= 0x7E) {
        k = key_piece(input, 1, *press_for_byte(b));
    } else if (b >= 0x80) {
        k = text_piece(input, 0, utf8, input_idle);
    } else {
        k = piece(DecodeResult::NotAKey, InputKind::Text, 1);
    }
    k.pasted = k.result != DecodeResult::NeedMore;
    if (k.pasted) state.paste_bytes += static_cast<std::uint32_t>(k.byte_count);
    return k;
}

}  // namespace host
