// Control strings, OSC, DCS, APC, PM and SOS: a terminal's replies, taken as Report
// pieces up to their terminator however long they are.
#pragma once
#include <cstdint>
#include <span>

#include "host/terminal/key_decoder.hpp"

namespace host {

// After an ESC: the bytes that open a control string (] P _ ^ X).
bool opens_control_string(std::uint8_t b);

// The first piece of the control string opened by the input's first two bytes (it
// has a byte after them); the state holds the string until its terminator.
DecodedKey open_control_string(DecoderState& state, std::span<const std::uint8_t> input, bool input_idle);

// The next piece of the control string the state is in.
DecodedKey control_string_piece(DecoderState& state, std::span<const std::uint8_t> input, bool input_idle);

}  // namespace host
