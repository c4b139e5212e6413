// Terminal bytes to pieces: keys with their scan codes, and the whole pieces that are
// no key (text, replies, mouse reports, paste markers), however the reads cut them.
#include "host/terminal/key_decoder.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/null_source.hpp"
#include "pc/machine.hpp"

namespace {

using host::DecodedKey;
using host::DecodeOptions;
using host::DecodeResult;
using host::InputDecoder;
using enum host::InputKind;

constexpr DecodeResult key = DecodeResult::Key;
constexpr DecodeResult no_key = DecodeResult::NotAKey;
constexpr DecodeResult more = DecodeResult::NeedMore;

std::span<const std::uint8_t> as_bytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::vector<std::uint8_t> codes_of(const DecodedKey& k) { return {k.codes().begin(), k.codes().end()}; }

// The first piece of `bytes`, decoded by a fresh decoder.
struct Case {
    std::string_view bytes;
    bool idle;
    DecodeResult result;
    host::InputKind kind;  // not checked for NeedMore
    std::size_t byte_count;
    std::vector<std::uint8_t> codes;
    DecodeOptions options{};
};

void check(const Case& c) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)) + (c.idle ? " idle" : ""));
    InputDecoder decoder(c.options);
    DecodedKey k = decoder.next(as_bytes(c.bytes), c.idle);
    EXPECT_EQ(k.result, c.result);
    if (c.result != more) {
        EXPECT_EQ(k.kind, c.kind);
    }
    EXPECT_EQ(k.byte_count, c.byte_count);
    EXPECT_EQ(codes_of(k), c.codes);
    EXPECT_FALSE(k.pasted);
}

const Case key_cases[] = {
    // Characters: make then break, a shift make and break around shifted ones.
    {"a", false, key, Key, 1, {0x1E, 0x9E}},
    {"A", false, key, Key, 1, {0x2A, 0x1E, 0x9E, 0xAA}},
    {"1", false, key, Key, 1, {0x02, 0x82}},
    {"!", false, key, Key, 1, {0x2A, 0x02, 0x82, 0xAA}},
    {"+", false, key, Key, 1, {0x2A, 0x0D, 0x8D, 0xAA}},
    {"*", false, key, Key, 1, {0x37, 0xB7}},  // the keypad star needs no shift
    {" ", false, key, Key, 1, {0x39, 0xB9}},
    {"ab", false, key, Key, 1, {0x1E, 0x9E}},  // one key at a time
    {"\r", false, key, Key, 1, {0x1C, 0x9C}},
    {"\n", false, key, Key, 1, {0x1C, 0x9C}},
    {"\t", false, key, Key, 1, {0x0F, 0x8F}},
    {"\x7f", false, key, Key, 1, {0x0E, 0x8E}},
    {"\x08", false, key, Key, 1, {0x0E, 0x8E}},
    // ESC: alone only once the timeout has passed; twice is two ESC keys.
    {"\x1b", false, more, Other, 1, {}},
    {"\x1b", true, key, Key, 1, {0x01, 0x81}},
    {"\x1b\x1b", false, key, Key, 1, {0x01, 0x81}},
    // ESC and a character: ALT around the character's codes.
    {"\x1b" "1", false, key, Key, 2, {0x38, 0x02, 0x82, 0xB8}},
    {"\x1b" "A", false, key, Key, 2, {0x38, 0x2A, 0x1E, 0x9E, 0xAA, 0xB8}},
    {"\x1b\t", false, key, Key, 2, {0x38, 0x0F, 0x8F, 0xB8}},
    // ESC and a byte that opens a sequence or a string: an ALT key only if nothing follows.
    {"\x1b[", false, more, Other, 2, {}},
    {"\x1b[", true, key, Key, 2, {0x38, 0x1A, 0x9A, 0xB8}},
    {"\x1bO", true, key, Key, 2, {0x38, 0x2A, 0x18, 0x98, 0xAA, 0xB8}},
    {"\x1b]", false, more, Other, 2, {}},
    {"\x1b]", true, key, Key, 2, {0x38, 0x1B, 0x9B, 0xB8}},
    {"\x1bP", true, key, Key, 2, {0x38, 0x2A, 0x19, 0x99, 0xAA, 0xB8}},
    // The cursor block, CSI and SS3 (both cursor key modes), E0h before make and break.
    {"\x1b[A", false, key, Key, 3, {0xE0, 0x48, 0xE0, 0xC8}},
    {"\x1b[B", false, key, Key, 3, {0xE0, 0x50, 0xE0, 0xD0}},
    {"\x1b[C", false, key, Key, 3, {0xE0, 0x4D, 0xE0, 0xCD}},
    {"\x1b[D", false, key, Key, 3, {0xE0, 0x4B, 0xE0, 0xCB}},
    {"\x1bOA", false, key, Key, 3, {0xE0, 0x48, 0xE0, 0xC8}},
    {"\x1bOB", true, key, Key, 3, {0xE0, 0x50, 0xE0, 0xD0}},
    {"\x1bOC", false, key, Key, 3, {0xE0, 0x4D, 0xE0, 0xCD}},
    {"\x1bOD", false, key, Key, 3, {0xE0, 0x4B, 0xE0, 0xCB}},
    {"\x1b[H", false, key, Key, 3, {0xE0, 0x47, 0xE0, 0xC7}},
    {"\x1b[F", false, key, Key, 3, {0xE0, 0x4F, 0xE0, 0xCF}},
    {"\x1b[1~", false, key, Key, 4, {0xE0, 0x47, 0xE0, 0xC7}},
    {"\x1b[4~", false, key, Key, 4, {0xE0, 0x4F, 0xE0, 0xCF}},
    {"\x1b[5~", false, key, Key, 4, {0xE0, 0x49, 0xE0, 0xC9}},
    {"\x1b[6~", false, key, Key, 4, {0xE0, 0x51, 0xE0, 0xD1}},
    {"\x1b[2~", false, key, Key, 4, {0xE0, 0x52, 0xE0, 0xD2}},
    {"\x1b[3~", false, key, Key, 4, {0xE0, 0x53, 0xE0, 0xD3}},
    // xterm modifiers: 2 shift, 3 ALT, 5 Ctrl, 9 Meta (ALT too).
    {"\x1b[1;2A", false, key, Key, 6, {0x2A, 0xE0, 0x48, 0xE0, 0xC8, 0xAA}},
    {"\x1b[1;3A", false, key, Key, 6, {0x38, 0xE0, 0x48, 0xE0, 0xC8, 0xB8}},
    {"\x1b[1;5C", false, key, Key, 6, {0x1D, 0xE0, 0x4D, 0xE0, 0xCD, 0x9D}},
    {"\x1b[1;4B", false, key, Key, 6, {0x38, 0x2A, 0xE0, 0x50, 0xE0, 0xD0, 0xAA, 0xB8}},
    {"\x1b[1;9D", false, key, Key, 6, {0x38, 0xE0, 0x4B, 0xE0, 0xCB, 0xB8}},
    {"\x1b[3;2~", false, key, Key, 6, {0x2A, 0xE0, 0x53, 0xE0, 0xD3, 0xAA}},
    {"\x1b[Z", false, key, Key, 3, {0x2A, 0x0F, 0x8F, 0xAA}},  // shift-TAB
    {"\x1b[1;5Z", false, key, Key, 6, {0x1D, 0x2A, 0x0F, 0x8F, 0xAA, 0x9D}},
    // Function keys F1..F10 are 3Bh..44h, F11 and F12 57h and 58h.
    {"\x1bOP", false, key, Key, 3, {0x3B, 0xBB}},
    {"\x1bOS", false, key, Key, 3, {0x3E, 0xBE}},
    {"\x1bO2Q", false, key, Key, 4, {0x2A, 0x3C, 0xBC, 0xAA}},
    {"\x1b[[A", false, key, Key, 4, {0x3B, 0xBB}},  // the Linux console
    {"\x1b[[E", false, key, Key, 4, {0x3F, 0xBF}},
    {"\x1b[15~", false, key, Key, 5, {0x3F, 0xBF}},
    {"\x1b[17~", false, key, Key, 5, {0x40, 0xC0}},
    {"\x1b[21~", false, key, Key, 5, {0x44, 0xC4}},
    {"\x1b[24~", false, key, Key, 5, {0x58, 0xD8}},
    {"\x1b[1;3P", false, key, Key, 6, {0x38, 0x3B, 0xBB, 0xB8}},
    // F3 with modifiers reads as a cursor report from row 1: it stays a key.
    {"\x1b[1;2R", false, key, Key, 6, {0x2A, 0x3D, 0xBD, 0xAA}},
    {"\x1b[1;5R", false, key, Key, 6, {0x1D, 0x3D, 0xBD, 0x9D}},
    // The application keypad, as xterm sends it: the PC keypad's own make codes.
    {"\x1bOp", false, key, Key, 3, {0x52, 0xD2}},
    {"\x1bOq", false, key, Key, 3, {0x4F, 0xCF}},
    {"\x1bOu", false, key, Key, 3, {0x4C, 0xCC}},
    {"\x1bOy", false, key, Key, 3, {0x49, 0xC9}},
    {"\x1bOM", false, key, Key, 3, {0xE0, 0x1C, 0xE0, 0x9C}},
    {"\x1bOk", false, key, Key, 3, {0x4E, 0xCE}},
    {"\x1bOm", false, key, Key, 3, {0x4A, 0xCA}},
    {"\x1bOj", false, key, Key, 3, {0x37, 0xB7}},
    {"\x1bOo", false, key, Key, 3, {0xE0, 0x35, 0xE0, 0xB5}},
    {"\x1bOn", false, key, Key, 3, {0x53, 0xD3}},
    {"\x1bOX", false, key, Key, 3, {0x0D, 0x8D}},  // '=': the main key, the PC keypad has none
    // modifyOtherKeys: ESC [ 27 ; modifiers ; code ~.
    {"\x1b[27;3;49~", false, key, Key, 10, {0x38, 0x02, 0x82, 0xB8}},
    {"\x1b[27;5;13~", false, key, Key, 10, {0x1D, 0x1C, 0x9C, 0x9D}},
    {"\x1b[27;2;33~", false, key, Key, 10, {0x2A, 0x02, 0x82, 0xAA}},  // one shift for '!' and the modifier
    // kitty: ESC [ code[:alternates] [; modifiers[:event]] [; text] u, and the event on legacy forms.
    {"\x1b[49;3u", false, key, Key, 7, {0x38, 0x02, 0x82, 0xB8}},
    {"\x1b[97;5u", false, key, Key, 7, {0x1D, 0x1E, 0x9E, 0x9D}},
    {"\x1b[97:65;2u", false, key, Key, 10, {0x2A, 0x1E, 0x9E, 0xAA}},
    {"\x1b[97;1;97u", false, key, Key, 10, {0x1E, 0x9E}},
    {"\x1b[97;9u", false, key, Key, 7, {0x1E, 0x9E}},  // super: no PC modifier
    {"\x1b[49;3:2u", false, key, Key, 9, {0x38, 0x02, 0x82, 0xB8}},  // a repeat
    {"\x1b[27u", false, key, Key, 5, {0x01, 0x81}},
    {"\x1b[13u", false, key, Key, 5, {0x1C, 0x9C}},
    {"\x1b[9;2u", false, key, Key, 6, {0x2A, 0x0F, 0x8F, 0xAA}},
    {"\x1b[127u", false, key, Key, 6, {0x0E, 0x8E}},
    {"\x1b[57399u", false, key, Key, 8, {0x52, 0xD2}},  // the keypad 0
    {"\x1b[57414u", false, key, Key, 8, {0xE0, 0x1C, 0xE0, 0x9C}},
    {"\x1b[1;3:1A", false, key, Key, 8, {0x38, 0xE0, 0x48, 0xE0, 0xC8, 0xB8}},
};

TEST(KeyDecoder, KeysGiveTheirScanCodes) {
    for (const Case& c : key_cases) check(c);
}

const Case piece_cases[] = {
    // UTF-8 and control characters: no key, the character taken whole.
    {"\xc3\xa9x", false, no_key, Text, 2, {}},
    {"\xe2\x96\x91x", false, no_key, Text, 3, {}},
    {"\xe2\x96", false, more, Other, 2, {}},
    {"\xe2\x96", true, no_key, Text, 2, {}},
    {"\xe2x", false, no_key, Text, 1, {}},  // broken: ends before the x
    {"\x1b\xc3\xa9x", false, no_key, Text, 3, {}},
    {"\x01x", false, no_key, Text, 1, {}},
    {"\x1b\x01x", false, no_key, Other, 2, {}},
    // Sequences cut short wait for the rest; after the timeout they are given up.
    {"\x1b[1;", false, more, Other, 4, {}},
    {"\x1b[1;", true, no_key, Other, 4, {}},
    {"\x1b[15", false, more, Other, 4, {}},
    {"\x1bO", false, more, Other, 2, {}},
    {"\x1b[[", false, more, Other, 3, {}},
    {"\x1b[1\rx", false, no_key, Other, 3, {}},  // a byte no sequence holds ends it
    // Sequences that are no key, taken whole.
    {"\x1b[99~x", false, no_key, Other, 5, {}},
    {"\x1b[1;2;3Ax", false, no_key, Other, 8, {}},
    {"\x1bOzx", false, no_key, Other, 3, {}},
    {"\x1b[49;3:3u", false, no_key, Other, 9, {}},  // kitty's releases
    {"\x1b[1;1:3A", false, no_key, Other, 8, {}},
    // Mouse reports: X10 with three raw bytes of any value, SGR, urxvt.
    {"\x1b[M !!x", false, no_key, Mouse, 6, {}},
    {"\x1b[M\x1b" "1\x1bx", false, no_key, Mouse, 6, {}},
    {"\x1b[M \x1b", false, more, Other, 5, {}},
    {"\x1b[<0;10;5Mx", false, no_key, Mouse, 10, {}},
    {"\x1b[<0;10;5mx", false, no_key, Mouse, 10, {}},
    {"\x1b[32;10;5Mx", false, no_key, Mouse, 10, {}},
    // Replies: focus, device attributes, cursor position, modes, kitty's flags.
    {"\x1b[Ix", false, no_key, Report, 3, {}},
    {"\x1b[Ox", false, no_key, Report, 3, {}},
    {"\x1b[?62;22cx", false, no_key, Report, 9, {}},
    {"\x1b[>1;10;0cx", false, no_key, Report, 10, {}},
    {"\x1b[24;80Rx", false, no_key, Report, 8, {}},
    {"\x1b[1;1Rx", false, no_key, Report, 6, {}},
    {"\x1b[1;17Rx", false, no_key, Report, 7, {}},
    {"\x1b[?2004;1$yx", false, no_key, Report, 11, {}},
    {"\x1b[?1ux", false, no_key, Report, 5, {}},
    // Control strings, up to BEL (OSC only) or ST; an ESC inside is part of them.
    {"\x1b]11;rgb:0/0/0\x07x", false, no_key, Report, 15, {}},
    {"\x1b]11;rgb:0/0/0\x1b\\x", false, no_key, Report, 16, {}},
    {"\x1b]0;a\x1b" "1b\x07x", false, no_key, Report, 9, {}},
    {"\x1bP1$r0m\x1b\\x", false, no_key, Report, 9, {}},
    {"\x1bP1\x07x\x1b\\", false, no_key, Report, 7, {}},
    {"\x1b_Gi=1;OK\x1b\\x", false, no_key, Report, 11, {}},
    {"\x1b^p\x1b\\x", false, no_key, Report, 5, {}},
    {"\x1bXs\x1b\\x", false, no_key, Report, 5, {}},
    // A string longer than the input so far: what is there, but an ESC that may start ST.
    {"\x1b]52;c;YWJj", false, no_key, Report, 11, {}},
    {"\x1b]52;c;YW\x1b", false, no_key, Report, 9, {}},
    // The paste markers.
    {"\x1b[200~x", false, no_key, PasteStart, 6, {}},
    {"\x1b[201~x", false, no_key, PasteEnd, 6, {}},
};

TEST(KeyDecoder, NonKeysAreTakenWhole) {
    for (const Case& c : piece_cases) check(c);
}

constexpr DecodeOptions meta_utf8{.eight_bit_meta = true, .utf8 = true};
constexpr DecodeOptions meta_latin1{.eight_bit_meta = true, .utf8 = false};
constexpr DecodeOptions latin1{.eight_bit_meta = false, .utf8 = false};

const Case eight_bit_cases[] = {
    // With 8-bit meta, U+00A0..U+00FF are ALT and the character with bit 7 clear.
    {"\xc2\xb1", false, key, Key, 2, {0x38, 0x02, 0x82, 0xB8}, meta_utf8},
    {"\xc3\xa1", false, key, Key, 2, {0x38, 0x1E, 0x9E, 0xB8}, meta_utf8},
    {"\xc3\x81", false, key, Key, 2, {0x38, 0x2A, 0x1E, 0x9E, 0xAA, 0xB8}, meta_utf8},
    {"\xc2\xa0", false, key, Key, 2, {0x38, 0x39, 0xB9, 0xB8}, meta_utf8},
    {"\xc3\xbf", false, key, Key, 2, {0x38, 0x0E, 0x8E, 0xB8}, meta_utf8},
    {"\xc3", false, more, Other, 1, {}, meta_utf8},
    {"\xc2\x9b", false, no_key, Text, 2, {}, meta_utf8},
    {"\xc4\x80", false, no_key, Text, 2, {}, meta_utf8},
    {"\xe2\x96\x91", false, no_key, Text, 3, {}, meta_utf8},
    {"\x1b\xc2\xb1", false, no_key, Text, 3, {}, meta_utf8},
    // In a one-byte locale, the bytes A0h..FFh.
    {"\xb1", false, key, Key, 1, {0x38, 0x02, 0x82, 0xB8}, meta_latin1},
    {"\xe1", false, key, Key, 1, {0x38, 0x1E, 0x9E, 0xB8}, meta_latin1},
    {"\xc3\xa1", false, key, Key, 1, {0x38, 0x2A, 0x2E, 0xAE, 0xAA, 0xB8}, meta_latin1},
    {"\x9b", false, no_key, Text, 1, {}, meta_latin1},
    // Without the option they stay text.
    {"\xc2\xb1", false, no_key, Text, 2, {}},
    {"\xc3\xa9", false, no_key, Text, 1, {}, latin1},
};

TEST(KeyDecoder, EightBitMetaGivesAltKeysInBothLocales) {
    for (const Case& c : eight_bit_cases) check(c);
}

TEST(KeyDecoder, KeyKeepsTheBytesTheTerminalSent) {
    DecodedKey arrow = host::decode_key(as_bytes("\x1b[1;2Ax"), false);
    std::string_view kept(reinterpret_cast<const char*>(arrow.key_bytes().data()), arrow.key_bytes().size());
    EXPECT_EQ(kept, "\x1b[1;2A");
    DecodedKey alt = host::decode_key(as_bytes("\x1b" "1"), false);
    EXPECT_EQ(alt.key_bytes().size(), 2u);
    EXPECT_EQ(alt.key_bytes()[1], '1');
}

// Every printable character, raised on the machine's BIOS keyboard handler, is
// stored as that character: the make codes and shifts are those of the US layout.
TEST(KeyDecoder, PrintableCharactersReachTheBiosAsThemselves) {
    host_testing::NullSource none;
    pc::Machine machine(none);
    for (int c = 0x20; c <= 0x7E; ++c) {
        SCOPED_TRACE(static_cast<char>(c));
        char byte = static_cast<char>(c);
        DecodedKey k = host::decode_key(as_bytes(std::string_view(&byte, 1)), false);
        ASSERT_EQ(k.result, DecodeResult::Key);
        for (std::uint8_t code : k.codes()) machine.key_event(code);
        ASSERT_EQ(machine.keyboard_buffer().size(), 1);
        EXPECT_EQ(machine.keyboard_buffer().pop().character, c);
        EXPECT_EQ(machine.keyboard_flags(), 0);  // every shift released again
    }
}

TEST(KeyDecoder, KeypadKeysReachTheBiosAsTheirCharacters) {
    struct KeypadCase {
        std::string_view bytes;
        char character;
    };
    const KeypadCase keypad[] = {
        {"\x1bOp", '0'}, {"\x1bOq", '1'}, {"\x1bOr", '2'}, {"\x1bOs", '3'}, {"\x1bOt", '4'},
        {"\x1bOu", '5'}, {"\x1bOv", '6'}, {"\x1bOw", '7'}, {"\x1bOx", '8'}, {"\x1bOy", '9'},
        {"\x1bOn", '.'}, {"\x1bOo", '/'}, {"\x1bOj", '*'}, {"\x1bOm", '-'}, {"\x1bOk", '+'},
        {"\x1bOM", '\r'}, {"\x1b[57408u", '9'}, {"\x1b[57413u", '+'},
    };
    host_testing::NullSource none;
    pc::Machine machine(none);
    for (const KeypadCase& c : keypad) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
        DecodedKey k = host::decode_key(as_bytes(c.bytes), false);
        for (std::uint8_t code : k.codes()) machine.key_event(code);
        ASSERT_EQ(machine.keyboard_buffer().size(), 1);
        EXPECT_EQ(machine.keyboard_buffer().pop().character, c.character);
    }
}

}  // namespace
