// Control strings end with ST (ESC \), an OSC also with BEL. Any other ESC inside is
// part of the string, so that nothing in it reads as a key; an ESC that ends the
// input waits for the byte after it in a piece of its own.
#include "host/terminal/control_string.hpp"

#include "host/terminal/key_press.hpp"
#include "vt/control_bytes.hpp"

namespace host {

namespace {

constexpr std::uint8_t st_final = '\\';  // ST is ESC and this

DecodedKey report(std::size_t count) { return piece(DecodeResult::NotAKey, InputKind::Report, count); }

DecodedKey end_of_string(DecoderState& state, std::size_t count) {
    state = DecoderState{};
    return report(count);
}

// The string's bytes from input[start] on, the first `start` being part of it too.
DecodedKey string_piece(DecoderState& state, std::span<const std::uint8_t> input, std::size_t start,
                        bool input_idle) {
    for (std::size_t i = start; i < input.size(); ++i) {
        if (input[i] == vt::bel && state.bel_ends) return end_of_string(state, i + 1);
        if (input[i] != esc) continue;
        if (i + 1 < input.size()) {
            if (input[i + 1] == st_final) return end_of_string(state, i + 2);
            continue;
        }
        if (i > 0) return report(i);
        if (!input_idle) return need_more(1);
        state.terminator_taken = 1;  // after a pause: ST may still be completed by the next byte
        return report(1);
    }
    return report(input.size());
}

}  // namespace

bool opens_control_string(std::uint8_t b) { return b == ']' || b == 'P' || b == '_' || b == '^' || b == 'X'; }

DecodedKey open_control_string(DecoderState& state, std::span<const std::uint8_t> input, bool input_idle) {
    state = DecoderState{};
    state.mode = DecoderMode::ControlString;
    state.bel_ends = input[1] == ']';
    return string_piece(state, input, 2, input_idle);
}

DecodedKey control_string_piece(DecoderState& state, std::span<const std::uint8_t> input, bool input_idle) {
    if (state.terminator_taken == 1) {
        state.terminator_taken = 0;
        if (input[0] == st_final) return end_of_string(state, 1);
    }
    return string_piece(state, input, 0, input_idle);
}

}  // namespace host
