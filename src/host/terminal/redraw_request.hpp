// Ctrl-L, as full-screen programs take it: the whole screen drawn again, in a
// foreground run and in an open pop-up alike.
#pragma once
#include <cstdint>
#include <span>

#include "host/terminal/key_decoder.hpp"

namespace host {

inline constexpr std::uint8_t redraw_byte = 0x0C;  // Ctrl-L

// Whether the piece the decoder took from the front of `input` is Ctrl-L typed,
// not pasted.
inline bool asks_redraw(const DecodedKey& piece, std::span<const std::uint8_t> input) {
    return piece.kind == InputKind::Text && !piece.pasted && piece.byte_count == 1 && input[0] == redraw_byte;
}

}  // namespace host
