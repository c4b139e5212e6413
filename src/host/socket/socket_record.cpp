// Encoding and checking the socket's call records.
#include "host/socket/socket_record.hpp"

namespace host {

namespace {

constexpr std::array<std::uint8_t, 4> magic = {'T', 'P', 'o', 'p'};
constexpr std::uint8_t version = 1;
constexpr std::size_t version_at = 4;
constexpr std::size_t interrupt_at = 5;
constexpr std::size_t registers_at = 6;
constexpr std::size_t zero_flag_at = call_record_size - 1;

using pc::Registers;
constexpr std::uint16_t Registers::*register_order[] = {
    &Registers::ax, &Registers::bx, &Registers::cx, &Registers::dx,
    &Registers::si, &Registers::di, &Registers::ds, &Registers::es,
};
static_assert(registers_at + 2 * std::size(register_order) == zero_flag_at);

}  // namespace

CallRecord encode_call(const SocketCall& call) {
    CallRecord record{};
    for (std::size_t i = 0; i < magic.size(); ++i) record[i] = magic[i];
    record[version_at] = version;
    record[interrupt_at] = call.interrupt;
    std::size_t at = registers_at;
    for (auto reg : register_order) {
        std::uint16_t value = call.regs.*reg;
        record[at++] = static_cast<std::uint8_t>(value & 0xFF);
        record[at++] = static_cast<std::uint8_t>(value >> 8);
    }
    record[zero_flag_at] = call.regs.zero_flag ? 1 : 0;
    return record;
}

std::optional<SocketCall> decode_call(const CallRecord& record) {
    for (std::size_t i = 0; i < magic.size(); ++i)
        if (record[i] != magic[i]) return std::nullopt;
    if (record[version_at] != version) return std::nullopt;
    SocketCall call;
    call.interrupt = record[interrupt_at];
    if (call.interrupt != pc::multiplex_interrupt && call.interrupt != pc::dos_interrupt) return std::nullopt;
    std::size_t at = registers_at;
    for (auto reg : register_order) {
        call.regs.*reg = static_cast<std::uint16_t>(record[at] | (record[at + 1] << 8));
        at += 2;
    }
    if (record[zero_flag_at] > 1) return std::nullopt;
    call.regs.zero_flag = record[zero_flag_at] == 1;
    return call;
}

}  // namespace host
