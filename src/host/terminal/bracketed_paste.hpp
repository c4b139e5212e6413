// Bracketed paste: what comes between ESC [ 200 ~ and ESC [ 201 ~ is pasted text,
// never a key sequence.
#pragma once
#include <cstdint>
#include <span>

#include "host/terminal/key_decoder.hpp"

namespace host {

// The next piece of the paste the state is in: a printable ASCII character is a key
// (the calculator types it), any other character or byte is text. The end marker
// ends the paste, and so does an ESC alone, followed by a pause: that is the ESC key,
// never pasted (a terminal sends a paste and its end at once), so that ESC always
// closes the window.
DecodedKey paste_piece(DecoderState& state, std::span<const std::uint8_t> input, bool utf8, bool input_idle);

}  // namespace host
