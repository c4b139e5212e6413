// Terminal input as a stream: however the reads cut it, through a buffer of the
// host's size, the pieces are the same and are the stream, nothing lost, doubled or
// reordered; a pause or an unended paste changes only what it must.
#include "host/terminal/key_decoder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "host/input_feeder.hpp"

namespace {

using host::DecodedKey;
using host::DecodeResult;
using host::InputDecoder;
using enum host::InputKind;

constexpr DecodeResult more = DecodeResult::NeedMore;

std::span<const std::uint8_t> as_bytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// A piece as the stream tests compare them; a key's bytes are checked as it is taken.
struct Piece {
    host::InputKind kind;
    bool pasted;
    std::size_t byte_count;
    bool operator==(const Piece&) const = default;
};

void PrintTo(const Piece& p, std::ostream* os) {
    *os << "{kind " << static_cast<int>(p.kind) << (p.pasted ? ", pasted, " : ", ") << p.byte_count << "}";
}

constexpr std::size_t host_buffer_bytes = 4096;
constexpr std::size_t unbounded = SIZE_MAX;

// Decodes `stream` in `reads` through a buffer of `capacity` bytes: the pieces, after
// checking that they are the stream, nothing lost, doubled or reordered.
std::vector<Piece> decode_stream(std::string_view stream, std::span<const host_testing::Read> reads,
                                 std::size_t capacity) {
    InputDecoder decoder;
    std::vector<Piece> pieces;
    std::string taken;
    auto take = [&](const host_testing::FedPiece& p) {
        const DecodedKey& k = p.decoded;
        pieces.push_back({k.kind, k.pasted, k.byte_count});
        taken.append(reinterpret_cast<const char*>(p.bytes.data()), p.bytes.size());
        if (k.result == DecodeResult::Key) {
            EXPECT_TRUE(std::ranges::equal(k.key_bytes(), p.bytes));
        }
        EXPECT_EQ(k.result == DecodeResult::Key, k.kind == Key);
    };
    EXPECT_EQ(host_testing::feed_input(decoder, as_bytes(stream), reads, capacity, take), host_testing::FeedFault::None);
    EXPECT_TRUE(taken == stream) << "the pieces are not the stream";
    return pieces;
}

struct StreamCase {
    std::string name;
    std::string stream;
    std::vector<Piece> pieces;  // decoded in one read
};

std::vector<StreamCase> stream_cases() {
    std::string osc_body;
    while (osc_body.size() < 5000) osc_body += "QUJD\x1b" "1";  // longer than the host's buffer, ESC 1 inside
    std::string long_osc = "\x1b]52;c;" + osc_body + "\x1b\\";
    std::string long_reply = "\x1b[?";
    while (long_reply.size() < 200) long_reply += "1;";
    long_reply += "1c";
    std::string long_stray = "\x1b[";
    while (long_stray.size() < 200) long_stray += "1;";
    long_stray += " ";  // an intermediate byte: no parameter byte may follow
    return {
        {"a long OSC, then a key", long_osc + "1", {{Report, false, long_osc.size()}, {Key, false, 1}}},
        {"a paste holding ESC 1, ESC [ 200 ~ and line ends",
         "\x1b[200~a\x1b" "1\r\n\xc3\xa9\x1b[200~\x1b[201~\x1b" "1",
         {{PasteStart, false, 6}, {Key, true, 1}, {Text, true, 1}, {Key, true, 1}, {Text, true, 1},
          {Text, true, 1}, {Text, true, 2}, {Text, true, 1}, {Key, true, 1}, {Key, true, 1}, {Key, true, 1},
          {Key, true, 1}, {Key, true, 1}, {PasteEnd, false, 6}, {Key, false, 2}}},
        {"an X10 mouse report with raw bytes ESC and '1', then ALT-1",
         "\x1b[M\x1b" "1\x1b\x1b" "1", {{Mouse, false, 6}, {Key, false, 2}}},
        {"replies among keys",
         "\x1bP1$r0m\x1b\\\x1b[?62;22c\x1b[1;2R\x1b[24;80Ra\x1b[<0;10;5M\x1b[I\x1b[49;3u\x1b[27;3;49~",
         {{Report, false, 9}, {Report, false, 9}, {Key, false, 6}, {Report, false, 8}, {Key, false, 1},
          {Mouse, false, 10}, {Report, false, 3}, {Key, false, 7}, {Key, false, 10}}},
        {"a reply longer than a sequence is waited for", long_reply + "1",
         {{Report, false, long_reply.size()}, {Key, false, 1}}},
        {"a long sequence, ended by a byte that cannot follow", long_stray + "1",
         {{Other, false, long_stray.size()}, {Key, false, 1}}},
        {"text and keys", "\xc3\xa9\x1b[A\xe2\x82\xacx\x1b\x1b[B",
         {{Text, false, 2}, {Key, false, 3}, {Text, false, 3}, {Key, false, 1}, {Key, false, 1}, {Key, false, 3}}},
    };
}

TEST(KeyDecoderStream, OneReadGivesEachPieceWhole) {
    for (const StreamCase& c : stream_cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode_stream(c.stream, {}, unbounded), c.pieces);
    }
}

TEST(KeyDecoderStream, ReadsCutAnywhereGiveTheSamePieces) {
    std::mt19937 random(1);
    for (const StreamCase& c : stream_cases()) {
        SCOPED_TRACE(c.name);
        const std::vector<Piece> whole = host_testing::merged(c.pieces);
        for (std::size_t cut = 1; cut < c.stream.size(); ++cut) {
            SCOPED_TRACE("cut after " + std::to_string(cut));
            const host_testing::Read reads[] = {{cut, false}};
            ASSERT_EQ(host_testing::merged(decode_stream(c.stream, reads, host_buffer_bytes)), whole);
        }
        for (int run = 0; run < 20; ++run) {
            std::vector<host_testing::Read> reads;
            for (std::size_t sent = 0; sent < c.stream.size(); sent += reads.back().size) {
                reads.push_back({std::uniform_int_distribution<std::size_t>(1, 64)(random), false});
            }
            ASSERT_EQ(host_testing::merged(decode_stream(c.stream, reads, host_buffer_bytes)), whole) << "run " << run;
        }
    }
}

// A pause inside a piece: the piece is cut there, but what it is still counts.
TEST(KeyDecoderStream, PauseInsideAPieceKeepsItsKind) {
    struct PauseCase {
        std::string_view name;
        std::string_view first_read;  // then a pause, then the rest
        std::string_view rest;
        std::vector<Piece> pieces;
    };
    const PauseCase cases[] = {
        {"the paste end", "\x1b[200~a\x1b[20", "1~x",
         {{PasteStart, false, 6}, {Key, true, 1}, {Text, true, 4}, {PasteEnd, false, 2}, {Key, false, 1}}},
        {"a paste's ESC that starts no end", "\x1b[200~\x1b[2", "x\x1b[201~",
         {{PasteStart, false, 6}, {Text, true, 3}, {Key, true, 1}, {PasteEnd, false, 6}}},
        {"ST", "\x1b]0;t\x1b", "\\1",
         {{Report, false, 5}, {Report, false, 1}, {Report, false, 1}, {Key, false, 1}}},
        {"an ESC in a string", "\x1bPq\x1b", "1\x1b\\",
         {{Report, false, 3}, {Report, false, 1}, {Report, false, 3}}},
        {"an X10 mouse report", "\x1b[M ", "\x1b" "11",
         {{Mouse, false, 4}, {Mouse, false, 2}, {Key, false, 1}}},
        {"a lone ESC", "\x1b", "1", {{Key, false, 1}, {Key, false, 1}}},
        // A paste start with no end: ESC alone is the ESC key all the same, and the
        // paste is over.
        {"a lone ESC in a paste", "\x1b[200~a\x1b", "1",
         {{PasteStart, false, 6}, {Key, true, 1}, {Key, false, 1}, {Key, false, 1}}},
        {"a lone ESC after part of a paste's end", "\x1b[200~\x1b[2", "\x1b",
         {{PasteStart, false, 6}, {Text, true, 3}, {Key, false, 1}}},
        {"a sequence, given up", "\x1b[1;", "2A", {{Other, false, 4}, {Key, false, 1}, {Key, false, 1}}},
    };
    for (const PauseCase& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        std::string stream = std::string(c.first_read) + std::string(c.rest);
        const host_testing::Read reads[] = {{c.first_read.size(), true}};
        EXPECT_EQ(decode_stream(stream, reads, host_buffer_bytes), c.pieces);
    }
}

// A paste start with no end (a stray ESC [ 200 ~) holds the keys after it only so
// far: up to max_paste_bytes of paste, or until its reader ends it after a quiet
// time. Whatever ends it, the next key is a key again, ALT-1 too.
TEST(KeyDecoderStream, APasteWithNoEndEndsByItsBound) {
    struct BoundCase {
        std::string_view name;
        std::size_t pasted;      // bytes of paste after the start
        bool ended_by_reader;    // end_paste() after them
        std::string_view after;  // then, in the same read
        std::vector<Piece> last_pieces;
    };
    const std::size_t bound = host::max_paste_bytes;
    const BoundCase cases[] = {
        {"inside the bound", bound - 2, false, "\x1b" "1", {{Text, true, 1}, {Key, true, 1}}},
        {"at the bound", bound, false, "\x1b" "1", {{Key, true, 1}, {Key, false, 2}}},
        {"at the bound, its end after it", bound, false, "\x1b[201~", {{Key, true, 1}, {PasteEnd, false, 6}}},
        {"inside the bound, its end after it", bound - 1, false, "\x1b[201~", {{Key, true, 1}, {PasteEnd, false, 6}}},
        {"ended by its reader", 3, true, "\x1b" "1", {{Key, true, 1}, {Key, false, 2}}},
        {"ended by its reader, an end after it", 3, true, "\x1b[201~x", {{PasteEnd, false, 6}, {Key, false, 1}}},
    };
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        InputDecoder decoder;
        std::vector<Piece> pieces;
        auto decode_all = [&](std::string_view bytes) {
            std::span<const std::uint8_t> input = as_bytes(bytes);
            while (!input.empty()) {
                DecodedKey k = decoder.next(input, false);
                ASSERT_NE(k.result, more);
                pieces.push_back({k.kind, k.pasted, k.byte_count});
                input = input.subspan(k.byte_count);
            }
        };
        decode_all("\x1b[200~" + std::string(c.pasted, 'a'));
        ASSERT_EQ(pieces.size(), c.pasted + 1);
        if (c.ended_by_reader) decoder.end_paste();
        EXPECT_EQ(decoder.in_paste(), !c.ended_by_reader);
        decode_all(c.after);
        std::vector<Piece> last(pieces.end() - static_cast<std::ptrdiff_t>(c.last_pieces.size()), pieces.end());
        EXPECT_EQ(last, c.last_pieces);
    }
}

}  // namespace
