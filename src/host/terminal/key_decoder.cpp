// The decoder's front: what it is inside of picks the reader of the next piece.
// Between pieces: single bytes, ESC-prefixed (ALT) keys and the sequences and
// strings ESC opens, UTF-8 text and 8-bit meta characters.
#include "host/terminal/key_decoder.hpp"

#include <cassert>

#include "host/terminal/bracketed_paste.hpp"
#include "host/terminal/control_sequence.hpp"
#include "host/terminal/control_string.hpp"
#include "host/terminal/key_press.hpp"
#include "host/terminal/utf8_text.hpp"
#include "pc/us_keyboard.hpp"

namespace host {

namespace {

constexpr std::uint32_t first_meta_character = 0xA0;  // ALT-space; up to FFh, ALT-DEL
constexpr std::uint32_t last_meta_character = 0xFF;

DecodedKey alt_key(std::span<const std::uint8_t> input, std::size_t count, std::uint8_t character) {
    Press p = *press_for_byte(character);
    p.alt = true;
    return key_piece(input, count, p);
}

}  // namespace

DecodedKey InputDecoder::next(std::span<const std::uint8_t> input, bool input_idle) {
    assert(!input.empty());
    switch (m_state.mode) {
    case DecoderMode::Paste:
        if (m_state.paste_bytes < max_paste_bytes) return paste_piece(m_state, input, m_options.utf8, input_idle);
        m_state = DecoderState{};  // too long to be a paste: its start was stray
        break;
    case DecoderMode::ControlString: return control_string_piece(m_state, input, input_idle);
    case DecoderMode::SequenceTail:
    case DecoderMode::MouseTail:
        if (DecodedKey k = sequence_tail_piece(m_state, input); k.byte_count > 0) return k;
        break;  // the tail ended before this byte
    case DecoderMode::Keys: break;
    }
    return key_or_piece(input, input_idle);
}

DecodedKey InputDecoder::key_or_piece(std::span<const std::uint8_t> input, bool input_idle) {
    std::uint8_t first = input[0];
    if (first == esc) return escape_piece(input, input_idle);
    if (first >= 0x80) return high_byte_piece(input, 0, input_idle);
    if (auto p = press_for_byte(first)) return key_piece(input, 1, *p);
    return piece(DecodeResult::NotAKey, InputKind::Text, 1);
}

DecodedKey InputDecoder::escape_piece(std::span<const std::uint8_t> input, bool input_idle) {
    if (input.size() == 1) {
        return input_idle ? key_piece(input, 1, plain_key(pc::esc_make)) : need_more(1);
    }
    std::uint8_t second = input[1];
    bool sequence = second == '[' || second == 'O';
    if (sequence || opens_control_string(second)) {
        // Alone after a pause, ESC and the opening byte were an ALT key.
        if (input.size() == 2) return input_idle ? alt_key(input, 2, second) : need_more(2);
        return sequence ? control_sequence_piece(m_state, input, input_idle)
                        : open_control_string(m_state, input, input_idle);
    }
    if (second == esc) return key_piece(input, 1, plain_key(pc::esc_make));  // ESC pressed twice
    if (press_for_byte(second)) return alt_key(input, 2, second);
    if (second >= 0x80) return high_byte_piece(input, 1, input_idle);
    return piece(DecodeResult::NotAKey, InputKind::Other, 2);
}

// A character from 80h on, after `start` bytes (an ESC) that belong to its piece.
DecodedKey InputDecoder::high_byte_piece(std::span<const std::uint8_t> input, std::size_t start, bool input_idle) {
    DecodedKey k = text_piece(input, start, m_options.utf8, input_idle);
    if (!m_options.eight_bit_meta || start > 0 || k.result == DecodeResult::NeedMore) return k;
    std::uint32_t character = m_options.utf8 ? utf8_character(input, 0).code_point : input[0];
    if (character < first_meta_character || character > last_meta_character) return k;
    return alt_key(input, k.byte_count, static_cast<std::uint8_t>(character & 0x7F));
}

DecodedKey decode_key(std::span<const std::uint8_t> input, bool input_idle) {
    InputDecoder decoder;
    return decoder.next(input, input_idle);
}

}  // namespace host
