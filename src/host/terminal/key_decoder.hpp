// Terminal input bytes to PC scan codes, one piece at a time from the front of the
// input: a key (its US-keyboard make and break codes, with shift, Ctrl and ALT around
// them), or a whole piece that is no key (text, a terminal's reply, a mouse report).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace host {

enum class DecodeResult {
    Key,       // scan codes to raise; byte_count bytes taken
    NotAKey,   // byte_count bytes taken that give no key (text, replies, mouse reports)
    NeedMore,  // the bytes so far (byte_count, all of the input) may start a longer piece: wait a little
};

// What a piece is, so that a relay can pass it on whole and a calculator can skip it.
enum class InputKind {
    Key,
    Text,        // a character or byte no key gives: UTF-8, control bytes, pasted line ends
    Report,      // a terminal's reply: control strings (OSC, DCS, APC, PM, SOS), DA, CPR, focus, modes
    Mouse,       // a mouse report, in X10, SGR or urxvt encoding
    PasteStart,  // the bracketed paste markers
    PasteEnd,
    Other,       // a control sequence that is none of these, or a key release
};

struct DecodeOptions {
    bool eight_bit_meta = false;  // characters A0h..FFh are ALT and the character with bit 7 clear
    bool utf8 = true;             // bytes from 80h on are UTF-8, not one character each
};

inline constexpr std::size_t max_key_bytes = 32;   // the longest sequence decoded as a key
inline constexpr std::size_t max_scan_codes = 12;  // ALT, Ctrl and shift around an E0h key
// NeedMore is never answered for more bytes than this: an input buffer must hold more.
inline constexpr std::size_t max_pending_bytes = 128;

// A paste start whose end never comes (a stray ESC [ 200 ~) would make every later
// key pasted text: a paste also ends after this many bytes, and its reader ends it
// (end_paste()) once the terminal has sent nothing for paste_quiet_ms. A terminal
// sends a paste at once, so that a pause of 2 s inside one is far beyond what a slow
// link makes; and 64 KiB is far more than the calculator's entry line could take,
// while for a longer paste into a program only the guard on its content ends (its
// bytes still go to the program unchanged; an ESC 1 beyond it would open the window).
inline constexpr std::size_t max_paste_bytes = 64 * 1024;
inline constexpr int paste_quiet_ms = 2000;

struct DecodedKey {
    DecodeResult result = DecodeResult::NotAKey;
    InputKind kind = InputKind::Other;  // of a piece taken: Key exactly when the result is
    bool pasted = false;  // part of a bracketed paste's content
    std::size_t byte_count = 0;
    std::array<std::uint8_t, max_scan_codes> scan_codes{};
    std::size_t scan_code_count = 0;
    // A key's bytes as the terminal sent them, so that it can be passed on unchanged.
    std::array<std::uint8_t, max_key_bytes> bytes{};

    std::span<const std::uint8_t> codes() const { return {scan_codes.data(), scan_code_count}; }
    std::span<const std::uint8_t> key_bytes() const {
        return {bytes.data(), result == DecodeResult::Key ? byte_count : 0};
    }
};

// What the decoder is inside of between two calls.
enum class DecoderMode : std::uint8_t {
    Keys,           // nothing: the next byte starts a piece
    Paste,          // a bracketed paste, up to its end marker
    ControlString,  // OSC, DCS, APC, PM or SOS, up to its terminator
    SequenceTail,   // a control sequence too long to wait for, up to its final byte
    MouseTail,      // the raw bytes of an X10 mouse report cut by a pause
};

enum class SequencePhase : std::uint8_t { Parameters, Intermediates };

struct DecoderState {
    DecoderMode mode = DecoderMode::Keys;
    bool bel_ends = false;               // the control string is an OSC: BEL ends it as well as ST
    std::uint8_t terminator_taken = 0;   // bytes of ST or of the paste end taken before a pause
    std::uint8_t raw_bytes_left = 0;     // of the X10 mouse report
    SequencePhase tail_phase = SequencePhase::Parameters;
    InputKind tail_kind = InputKind::Other;
    std::uint32_t paste_bytes = 0;       // taken of the paste so far
};

// Decodes the input in pieces: every call but a NeedMore takes byte_count > 0 bytes,
// and the pieces taken, put together, are exactly the input. Strings and pastes may
// span calls and be longer than any buffer; the decoder keeps no bytes of its own.
class InputDecoder {
public:
    explicit InputDecoder(DecodeOptions options = {}) : m_options(options) {}

    // The first piece of `input` (not empty). `input_idle`: nothing more came within the
    // escape timeout, so what is there is all there is and NeedMore is not answered.
    DecodedKey next(std::span<const std::uint8_t> input, bool input_idle);

    bool in_paste() const { return m_state.mode == DecoderMode::Paste; }
    // A paste whose end has not come is over: what follows is keys again.
    void end_paste() {
        if (in_paste()) m_state = DecoderState{};
    }
    bool in_control_string() const { return m_state.mode == DecoderMode::ControlString; }
    void set_options(DecodeOptions options) { m_options = options; }

private:
    DecodedKey key_or_piece(std::span<const std::uint8_t> input, bool input_idle);
    DecodedKey escape_piece(std::span<const std::uint8_t> input, bool input_idle);
    DecodedKey high_byte_piece(std::span<const std::uint8_t> input, std::size_t start, bool input_idle);

    DecodeOptions m_options;
    DecoderState m_state;
};

// The first piece of `input` as a fresh decoder with the default options reads it.
DecodedKey decode_key(std::span<const std::uint8_t> input, bool input_idle);

}  // namespace host
