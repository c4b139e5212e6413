// Control sequences, ESC [ (CSI) and ESC O (SS3): the keys they encode, and the
// replies, mouse reports and paste markers, each taken whole.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "host/terminal/key_decoder.hpp"

namespace host {

// The sequence at the start of `input`, which begins ESC [ or ESC O and has a byte
// after those two. A paste marker starts a paste in `state`; a sequence or mouse
// report cut short may leave its tail to the next calls.
DecodedKey control_sequence_piece(DecoderState& state, std::span<const std::uint8_t> input, bool input_idle);

// The next bytes of a tail the state holds, ending it where the sequence ends; an
// empty piece where the tail is over before the first byte.
DecodedKey sequence_tail_piece(DecoderState& state, std::span<const std::uint8_t> input);

}  // namespace host
