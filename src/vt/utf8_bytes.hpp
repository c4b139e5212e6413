// UTF-8 as the parser reads it: which bytes start a character, and which may follow.
#pragma once
#include <cstdint>

namespace vt {

// A UTF-8 lead byte's count of continuation bytes; -1 for a byte no character starts with.
constexpr int continuations(std::uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 1;
    if (lead >= 0xE0 && lead <= 0xEF) return 2;
    if (lead >= 0xF0 && lead <= 0xF4) return 3;
    return -1;
}

// Whether b may follow `lead` as its first continuation: overlong forms,
// surrogates and code points past U+10FFFF are cut at their second byte.
constexpr bool first_continuation_allowed(std::uint8_t lead, std::uint8_t b) {
    if (lead == 0xE0) return b >= 0xA0 && b <= 0xBF;
    if (lead == 0xED) return b >= 0x80 && b <= 0x9F;
    if (lead == 0xF0) return b >= 0x90 && b <= 0xBF;
    if (lead == 0xF4) return b >= 0x80 && b <= 0x8F;
    return b >= 0x80 && b <= 0xBF;
}

constexpr bool is_continuation(std::uint8_t b) { return (b & 0xC0) == 0x80; }

inline constexpr char32_t replacement = 0xFFFD;  // what an invalid sequence shows

}  // namespace vt
