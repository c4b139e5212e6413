// Feeds a byte stream to an InputDecoder as the host's loop does: in reads, into an
// input buffer of fixed size, decoding after each read and again after a pause.
// Checks the decoder's promises about byte counts on the way; for tests and fuzzing.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "host/terminal/key_decoder.hpp"

namespace host_testing {

struct Read {
    std::size_t size = 0;  // bytes the terminal sends at once
    bool pause = false;    // then nothing within the escape timeout
};

// A piece the decoder took: its answer, its bytes, and what it was inside before.
struct FedPiece {
    const host::DecodedKey& decoded;
    std::span<const std::uint8_t> bytes;
    bool was_in_paste;
    bool was_in_control_string;
};

enum class FeedFault {
    None,
    EmptyPiece,            // a piece of no bytes: the loop would never end
    PieceTooLong,          // more bytes taken than there were
    NeedMoreWhenIdle,      // nothing more is coming
    NeedMoreOfAPart,       // NeedMore for less than the whole buffer
    NeedMoreOnFullBuffer,  // the host could never read the rest
};

// Reads beyond the stream are cut to it; after the last read the rest of the stream
// follows, and then a pause. `on_piece` gets each piece in order.
template <class OnPiece>
FeedFault feed_input(host::InputDecoder& decoder, std::span<const std::uint8_t> stream,
                     std::span<const Read> reads, std::size_t capacity, OnPiece&& on_piece) {
    std::size_t begin = 0;  // the buffer holds stream[begin, end)
    std::size_t end = 0;
    auto decode = [&](bool idle) {
        while (begin < end) {
            std::span<const std::uint8_t> buffer = stream.subspan(begin, end - begin);
            bool was_in_paste = decoder.in_paste();
            bool was_in_control_string = decoder.in_control_string();
            host::DecodedKey k = decoder.next(buffer, idle);
            if (k.result == host::DecodeResult::NeedMore) {
                if (idle) return FeedFault::NeedMoreWhenIdle;
                if (k.byte_count != buffer.size()) return FeedFault::NeedMoreOfAPart;
                if (buffer.size() == capacity) return FeedFault::NeedMoreOnFullBuffer;
                return FeedFault::None;
            }
            if (k.byte_count == 0) return FeedFault::EmptyPiece;
            if (k.byte_count > buffer.size()) return FeedFault::PieceTooLong;
            on_piece(FedPiece{k, buffer.first(k.byte_count), was_in_paste, was_in_control_string});
            begin += k.byte_count;
        }
        return FeedFault::None;
    };
    auto deliver = [&](std::size_t size, bool pause) {
        std::size_t stop = end + std::min(size, stream.size() - end);
        while (end < stop) {
            end += std::min(capacity - (end - begin), stop - end);
            if (FeedFault fault = decode(false); fault != FeedFault::None) return fault;
        }
        return pause ? decode(true) : FeedFault::None;
    };
    for (const Read& read : reads) {
        if (FeedFault fault = deliver(read.size, read.pause); fault != FeedFault::None) return fault;
    }
    return deliver(stream.size(), true);
}

// Neighbouring pieces of one kind that is no key, as one: reads may cut a long string
// or sequence into more pieces, and nothing else. `Piece` has kind, pasted and byte_count.
template <class Piece>
std::vector<Piece> merged(std::vector<Piece> pieces) {
    std::vector<Piece> out;
    for (Piece& p : pieces) {
        if (!out.empty() && p.kind != host::InputKind::Key && out.back().kind == p.kind &&
            out.back().pasted == p.pasted) {
            out.back().byte_count += p.byte_count;
        } else {
            out.push_back(std::move(p));
        }
    }
    return out;
}

}  // namespace host_testing
