// The code points of code page 437 and their UTF-8 forms, built at compile time,
// and the ASCII stand-ins of the characters outside ASCII.
#include "host/writer/cp437_glyphs.hpp"

#include <array>
#include <cstddef>

#include "host/utf8_encoding.hpp"

namespace host {

namespace {

// 00h..1Fh and 7Fh are the PC's graphic characters, not controls.
constexpr char16_t low_code_points[0x20] = {
    u' ',    u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC',
};

constexpr char16_t high_code_points[0x80] = {
    // 80h
    u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7',
    u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5',
    // 90h
    u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9',
    u'\u00FF', u'\u00D6', u'\u00DC', u'\u00A2', u'\u00A3', u'\u00A5', u'\u20A7', u'\u0192',
    // A0h
    u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA',
    u'\u00BF', u'\u2310', u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB',
    // B0h
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u2561', u'\u2562', u'\u2556',
    u'\u2555', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u255C', u'\u255B', u'\u2510',
    // C0h
    u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u255E', u'\u255F',
    u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u2567',
    // D0h
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256B',
    u'\u256A', u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u258C', u'\u2590', u'\u2580',
    // E0h
    u'\u03B1', u'\u00DF', u'\u0393', u'\u03C0', u'\u03A3', u'\u03C3', u'\u00B5', u'\u03C4',
    u'\u03A6', u'\u0398', u'\u03A9', u'\u03B4', u'\u221E', u'\u03C6', u'\u03B5', u'\u2229',
    // F0h
    u'\u2261', u'\u00B1', u'\u2265', u'\u2264', u'\u2320', u'\u2321', u'\u00F7', u'\u2248',
    u'\u00B0', u'\u2219', u'\u00B7', u'\u221A', u'\u207F', u'\u00B2', u'\u25A0', u'\u00A0',
};

constexpr char16_t code_point(int character) {
    if (character < 0x20) return low_code_points[character];
    if (character == 0x7F) return u'\u2302';
    if (character < 0x80) return static_cast<char16_t>(character);
    return high_code_points[character - 0x80];
}

struct Glyph {
    std::array<char, 3> bytes{};  // every code point above lies below 10000h
    std::uint8_t size = 0;
};

constexpr Glyph utf8(char16_t c) {
    char bytes[max_utf8_bytes] = {};
    Glyph g;
    g.size = static_cast<std::uint8_t>(write_utf8(bytes, c));
    for (std::size_t i = 0; i < g.size; ++i) g.bytes[i] = bytes[i];
    return g;
}

constexpr std::array<Glyph, 256> build_glyphs() {
    std::array<Glyph, 256> glyphs{};
    for (int c = 0; c < 256; ++c) glyphs[static_cast<std::size_t>(c)] = utf8(code_point(c));
    return glyphs;
}

constexpr std::array<Glyph, 256> glyphs = build_glyphs();

// One character each, in the order of the code points above: the low graphic
// characters 00h..1Fh, then 80h..FFh. 7Fh, the house, is '^'.
constexpr std::string_view ascii_low = " oo*****#o#oodd*><|!PS-|^v><L-^v";
constexpr std::string_view ascii_high =
    "CueaaaaceeeiiiAA"   // 80h: accented letters
    "EaAooouuyOUcLYPf"   // 90h
    "aiounNao?--%%!<>"   // A0h: ... the guillemets
    ":%#|++++++|+++++"   // B0h: the shades, then the box drawing
    "++++-++++++++=++"   // C0h
    "+++++++++++#####"   // D0h: ... the blocks
    "aBGpSsutFOOd8fen"   // E0h: Greek and mathematics
    "=+><()/~o..vn2# ";  // F0h: ... the division sign, the degree sign
static_assert(ascii_low.size() == 0x20 && ascii_high.size() == 0x80);

constexpr char ascii_stand_in(int character) {
    if (character < 0x20) return ascii_low[static_cast<std::size_t>(character)];
    if (character == 0x7F) return '^';
    if (character < 0x80) return static_cast<char>(character);
    return ascii_high[static_cast<std::size_t>(character - 0x80)];
}

constexpr std::array<char, 256> build_ascii() {
    std::array<char, 256> ascii{};
    for (int c = 0; c < 256; ++c) ascii[static_cast<std::size_t>(c)] = ascii_stand_in(c);
    return ascii;
}

constexpr std::array<char, 256> ascii_glyphs = build_ascii();

}  // namespace

std::uint8_t cp437_character_for(char32_t code) {
    if (code >= 0x20 && code < 0x7F) return static_cast<std::uint8_t>(code);
    if (code == 0 || code == u' ') return ' ';
    for (int c = 1; c < 256; ++c) {
        if (code_point(c) == code) return static_cast<std::uint8_t>(c);
    }
    return ' ';
}

std::string_view cp437_glyph(std::uint8_t character, GlyphSet set) {
    if (set == GlyphSet::Ascii) return {&ascii_glyphs[character], 1};
    const Glyph& g = glyphs[character];
    return {g.bytes.data(), g.size};
}

}  // namespace host
