// Fuzzes the terminal input decoder: any bytes, in any reads and pauses, through an
// input buffer of any size. Every byte is taken once and in order, keys keep their
// bytes, and reads without pauses give the pieces one read gives.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "host/terminal/key_decoder.hpp"
#include "host/input_feeder.hpp"

namespace {

void require(bool holds) {
    if (!holds) __builtin_trap();
}

using host::DecodedKey;
using host::DecodeResult;
using host::InputKind;
using host_testing::Read;

constexpr std::size_t max_reads = 16;
constexpr std::size_t buffer_sizes[] = {host::max_pending_bytes + 1, 256, 4096, SIZE_MAX};

struct Piece {
    InputKind kind;
    bool pasted;
    std::size_t byte_count;
    std::vector<std::uint8_t> codes;
    bool operator==(const Piece&) const = default;
};

// The stream decoded in `reads`, every piece checked against what the decoder promises.
std::vector<Piece> decode(host::DecodeOptions options, std::span<const std::uint8_t> stream,
                          std::span<const Read> reads, std::size_t capacity) {
    host::InputDecoder decoder(options);
    std::vector<Piece> pieces;
    std::size_t taken = 0;
    auto fault = host_testing::feed_input(decoder, stream, reads, capacity, [&](const host_testing::FedPiece& p) {
        const DecodedKey& k = p.decoded;
        require(p.bytes.data() == stream.data() + taken);  // the next bytes, none skipped
        taken += p.bytes.size();
        require((k.result == DecodeResult::Key) == (k.kind == InputKind::Key));
        if (k.result == DecodeResult::Key) {
            require(std::ranges::equal(k.key_bytes(), p.bytes));
            require(k.scan_code_count > 0 && k.scan_code_count <= host::max_scan_codes);
        } else {
            require(k.scan_code_count == 0);
        }
        // Inside a paste or a string nothing is a key of its own: no ALT-1 in either.
        // A paste ends at its end marker, at an ESC alone (the ESC key) and at its
        // bound, where the next piece is read as outside any paste.
        if (!p.was_in_paste) require(!k.pasted);
        if (p.was_in_paste && !k.pasted) {
            const bool esc_key = k.kind == InputKind::Key && p.bytes.size() == 1 && p.bytes[0] == 0x1B;
            require(k.kind == InputKind::PasteEnd || esc_key || k.kind == InputKind::PasteStart ||
                    !decoder.in_paste());
            if (esc_key) require(!decoder.in_paste());
        }
        if (p.was_in_control_string) require(k.kind == InputKind::Report);
        pieces.push_back({k.kind, k.pasted, k.byte_count, {k.codes().begin(), k.codes().end()}});
    });
    require(fault == host_testing::FeedFault::None);
    require(taken == stream.size());
    return pieces;
}

}  // namespace

// Byte 0: bit 0 8-bit meta, bit 1 a one-byte locale, bits 2-3 the buffer size.
// Byte 1: how many reads follow (mod 17); each read a byte: bits 0-6 its size less
// one, bit 7 a pause after it. The rest is what the terminal sends.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    host::DecodeOptions options{.eight_bit_meta = (data[0] & 1) != 0, .utf8 = (data[0] & 2) == 0};
    const std::size_t capacity = buffer_sizes[(data[0] >> 2) & 3];
    const std::size_t read_count = std::min<std::size_t>(data[1] % (max_reads + 1), size - 2);
    std::vector<Read> reads;
    std::vector<Read> unpaused;
    for (std::size_t i = 0; i < read_count; ++i) {
        std::uint8_t r = data[2 + i];
        reads.push_back({static_cast<std::size_t>(r & 0x7F) + 1, (r & 0x80) != 0});
        unpaused.push_back({reads.back().size, false});
    }
    std::span<const std::uint8_t> stream(data + 2 + read_count, size - 2 - read_count);

    decode(options, stream, reads, capacity);
    // Without pauses, where the reads cut the stream changes no piece but long ones.
    require(host_testing::merged(decode(options, stream, unpaused, capacity)) ==
            host_testing::merged(decode(options, stream, {}, SIZE_MAX)));
    return 0;
}
