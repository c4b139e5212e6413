// One call on a terminal's socket as bytes: a fixed record, little-endian. The
// answer has the same form, with the registers as the resident copy returns them.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "pc/dos_calls.hpp"
#include "pc/registers.hpp"

namespace host {

// "TPop", version 1, the interrupt, ax bx cx dx si di ds es, the zero flag.
inline constexpr std::size_t call_record_size = 4 + 1 + 1 + 8 * 2 + 1;
using CallRecord = std::array<std::uint8_t, call_record_size>;

struct SocketCall {
    std::uint8_t interrupt = 0;
    pc::Registers regs;
};

CallRecord encode_call(const SocketCall& call);
// Nullopt for a wrong magic or version, an interrupt the socket does not carry,
// or a zero flag other than 0 or 1.
std::optional<SocketCall> decode_call(const CallRecord& record);

}  // namespace host
