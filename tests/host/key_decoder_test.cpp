// Terminal bytes to scan codes: characters, ALT, the cursor block with modifiers,
// the function keys, and what is no key or needs more bytes.
#include "host/key_decoder.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/null_source.hpp"
#include "pc/machine.hpp"

namespace {

using host::DecodeResult;
using host::DecodedKey;

std::span<const std::uint8_t> as_bytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::vector<std::uint8_t> codes_of(const DecodedKey& k) { return {k.codes().begin(), k.codes().end()}; }

struct Case {
    std::string_view bytes;
    bool idle;
    DecodeResult result;
    std::size_t byte_count;
    std::vector<std::uint8_t> codes;
};

const Case cases[] = {
    // Characters: make then break, a shift make and break around shifted ones.
    {"a", false, DecodeResult::Key, 1, {0x1E, 0x9E}},
    {"A", false, DecodeResult::Key, 1, {0x2A, 0x1E, 0x9E, 0xAA}},
    {"1", false, DecodeResult::Key, 1, {0x02, 0x82}},
    {"!", false, DecodeResult::Key, 1, {0x2A, 0x02, 0x82, 0xAA}},
    {"+", false, DecodeResult::Key, 1, {0x2A, 0x0D, 0x8D, 0xAA}},
    {"*", false, DecodeResult::Key, 1, {0x37, 0xB7}},  // the keypad star needs no shift
    {" ", false, DecodeResult::Key, 1, {0x39, 0xB9}},
    {"ab", false, DecodeResult::Key, 1, {0x1E, 0x9E}},  // one key at a time
    {"\r", false, DecodeResult::Key, 1, {0x1C, 0x9C}},
    {"\n", false, DecodeResult::Key, 1, {0x1C, 0x9C}},
    {"\t", false, DecodeResult::Key, 1, {0x0F, 0x8F}},
    {"\x7f", false, DecodeResult::Key, 1, {0x0E, 0x8E}},
    {"\x08", false, DecodeResult::Key, 1, {0x0E, 0x8E}},
    // ESC: alone only once the timeout has passed; twice is two ESC keys.
    {"\x1b", false, DecodeResult::NeedMore, 1, {}},
    {"\x1b", true, DecodeResult::Key, 1, {0x01, 0x81}},
    {"\x1b\x1b", false, DecodeResult::Key, 1, {0x01, 0x81}},
    // ESC and a character: ALT around the character's codes.
    {"\x1b"
     "1",
     false, DecodeResult::Key, 2, {0x38, 0x02, 0x82, 0xB8}},
    {"\x1b"
     "A",
     false, DecodeResult::Key, 2, {0x38, 0x2A, 0x1E, 0x9E, 0xAA, 0xB8}},
    {"\x1b\t", false, DecodeResult::Key, 2, {0x38, 0x0F, 0x8F, 0xB8}},
    {"\x1b[", false, DecodeResult::NeedMore, 2, {}},
    {"\x1b[", true, DecodeResult::Key, 2, {0x38, 0x1A, 0x9A, 0xB8}},
    {"\x1bO", true, DecodeResult::Key, 2, {0x38, 0x2A, 0x18, 0x98, 0xAA, 0xB8}},
    // The cursor block, CSI and SS3, E0h before make and break.
    {"\x1b[A", false, DecodeResult::Key, 3, {0xE0, 0x48, 0xE0, 0xC8}},
    {"\x1b[B", false, DecodeResult::Key, 3, {0xE0, 0x50, 0xE0, 0xD0}},
    {"\x1b[C", false, DecodeResult::Key, 3, {0xE0, 0x4D, 0xE0, 0xCD}},
    {"\x1b[D", false, DecodeResult::Key, 3, {0xE0, 0x4B, 0xE0, 0xCB}},
    {"\x1bOA", false, DecodeResult::Key, 3, {0xE0, 0x48, 0xE0, 0xC8}},
    {"\x1bOB", true, DecodeResult::Key, 3, {0xE0, 0x50, 0xE0, 0xD0}},
    {"\x1b[H", false, DecodeResult::Key, 3, {0xE0, 0x47, 0xE0, 0xC7}},
    {"\x1b[F", false, DecodeResult::Key, 3, {0xE0, 0x4F, 0xE0, 0xCF}},
    {"\x1b[1~", false, DecodeResult::Key, 4, {0xE0, 0x47, 0xE0, 0xC7}},
    {"\x1b[4~", false, DecodeResult::Key, 4, {0xE0, 0x4F, 0xE0, 0xCF}},
    {"\x1b[5~", false, DecodeResult::Key, 4, {0xE0, 0x49, 0xE0, 0xC9}},
    {"\x1b[6~", false, DecodeResult::Key, 4, {0xE0, 0x51, 0xE0, 0xD1}},
    {"\x1b[2~", false, DecodeResult::Key, 4, {0xE0, 0x52, 0xE0, 0xD2}},
    {"\x1b[3~", false, DecodeResult::Key, 4, {0xE0, 0x53, 0xE0, 0xD3}},
    // xterm modifiers: 2 shift, 3 ALT, 5 Ctrl.
    {"\x1b[1;2A", false, DecodeResult::Key, 6, {0x2A, 0xE0, 0x48, 0xE0, 0xC8, 0xAA}},
    {"\x1b[1;3A", false, DecodeResult::Key, 6, {0x38, 0xE0, 0x48, 0xE0, 0xC8, 0xB8}},
    {"\x1b[1;5C", false, DecodeResult::Key, 6, {0x1D, 0xE0, 0x4D, 0xE0, 0xCD, 0x9D}},
    {"\x1b[1;4B", false, DecodeResult::Key, 6, {0x38, 0x2A, 0xE0, 0x50, 0xE0, 0xD0, 0xAA, 0xB8}},
    {"\x1b[3;2~", false, DecodeResult::Key, 6, {0x2A, 0xE0, 0x53, 0xE0, 0xD3, 0xAA}},
    {"\x1b[Z", false, DecodeResult::Key, 3, {0x2A, 0x0F, 0x8F, 0xAA}},  // shift-TAB
    // Function keys F1..F10 are 3Bh..44h.
    {"\x1bOP", false, DecodeResult::Key, 3, {0x3B, 0xBB}},
    {"\x1bOS", false, DecodeResult::Key, 3, {0x3E, 0xBE}},
    {"\x1b[[A", false, DecodeResult::Key, 4, {0x3B, 0xBB}},
    {"\x1b[15~", false, DecodeResult::Key, 5, {0x3F, 0xBF}},
    {"\x1b[17~", false, DecodeResult::Key, 5, {0x40, 0xC0}},
    {"\x1b[21~", false, DecodeResult::Key, 5, {0x44, 0xC4}},
    {"\x1b[1;3P", false, DecodeResult::Key, 6, {0x38, 0x3B, 0xBB, 0xB8}},
    // Sequences cut short wait for the rest; after the timeout they are no key.
    {"\x1b[1;", false, DecodeResult::NeedMore, 4, {}},
    {"\x1b[1;", true, DecodeResult::NotAKey, 4, {}},
    {"\x1b[15", false, DecodeResult::NeedMore, 4, {}},
    {"\x1bO", false, DecodeResult::NeedMore, 2, {}},
    // Unknown sequences are taken whole.
    {"\x1b[99~x", false, DecodeResult::NotAKey, 5, {}},
    {"\x1b[<0;10;5Mx", false, DecodeResult::NotAKey, 10, {}},  // a mouse report
    {"\x1b[?1;2cx", false, DecodeResult::NotAKey, 7, {}},
    {"\x1b[1;2;3Ax", false, DecodeResult::NotAKey, 8, {}},
    {"\x1bOzx", false, DecodeResult::NotAKey, 3, {}},
    // UTF-8 and control characters: no key, the character taken whole.
    {"\xc3\xa9x", false, DecodeResult::NotAKey, 2, {}},
    {"\xe2\x96\x91x", false, DecodeResult::NotAKey, 3, {}},
    {"\xe2\x96", false, DecodeResult::NeedMore, 2, {}},
    {"\xe2\x96", true, DecodeResult::NotAKey, 2, {}},
    {"\xe2x", false, DecodeResult::NotAKey, 1, {}},  // broken: ends before the x
    {"\x1b\xc3\xa9x", false, DecodeResult::NotAKey, 3, {}},
    {"\x01x", false, DecodeResult::NotAKey, 1, {}},
    {"\x1b\x01x", false, DecodeResult::NotAKey, 2, {}},
};

TEST(KeyDecoder, GivesScanCodesAndBytesTaken) {
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)) + (c.idle ? " idle" : ""));
        DecodedKey k = host::decode_key(as_bytes(c.bytes), c.idle);
        EXPECT_EQ(k.result, c.result);
        EXPECT_EQ(k.byte_count, c.byte_count);
        EXPECT_EQ(codes_of(k), c.codes);
    }
}

TEST(KeyDecoder, KeyKeepsTheBytesTheTerminalSent) {
    DecodedKey arrow = host::decode_key(as_bytes("\x1b[1;2Ax"), false);
    std::string_view kept(reinterpret_cast<const char*>(arrow.key_bytes().data()), arrow.key_bytes().size());
    EXPECT_EQ(kept, "\x1b[1;2A");
    DecodedKey alt = host::decode_key(as_bytes("\x1b"
                                               "1"),
                                      false);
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

}  // namespace
