// Terminal input bytes to PC scan codes: one key at a time from the front of the
// input. Characters become their US-keyboard make and break codes (with a shift
// around shifted ones), ESC-prefixed keys come with ALT, the cursor block with E0h.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace host {

enum class DecodeResult {
    Key,       // scan codes to raise; byte_count bytes taken
    NotAKey,   // byte_count bytes taken that give no key (UTF-8, unknown sequences)
    NeedMore,  // the bytes so far (byte_count) may start a longer key: wait a little
};

inline constexpr std::size_t max_key_bytes = 16;   // the longest sequence decoded as a key
inline constexpr std::size_t max_scan_codes = 12;  // ALT, Ctrl and shift around an E0h key

struct DecodedKey {
    DecodeResult result = DecodeResult::NotAKey;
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

// How long a lone ESC, or the start of a sequence, waits for the rest.
inline constexpr int escape_timeout_ms = 30;

// The first key of `input` (not empty). `input_idle`: nothing more came within the
// escape timeout, so what is there is all there is and NeedMore is not answered.
DecodedKey decode_key(std::span<const std::uint8_t> input, bool input_idle);

}  // namespace host
