// A parallel printer port as the BIOS printer service sees it: the device's status
// lines, and a byte handed to it that it takes or, while busy, does not.
#pragma once
#include <cstdint>
#include <optional>

namespace pc {

namespace printer_status {
inline constexpr std::uint8_t time_out = 0x01;
inline constexpr std::uint8_t io_error = 0x08;
inline constexpr std::uint8_t selected = 0x10;
inline constexpr std::uint8_t out_of_paper = 0x20;
inline constexpr std::uint8_t acknowledge = 0x40;
inline constexpr std::uint8_t not_busy = 0x80;
inline constexpr std::uint8_t ready = selected | not_busy;
}  // namespace printer_status

class PrinterDevice {
public:
    virtual ~PrinterDevice() = default;
    // The status lines now, without waiting; never the time-out bit, which is the
    // BIOS's own.
    virtual std::uint8_t status() = 0;
    // Hands one byte to the device without waiting: the status after it, or nothing
    // when the device cannot take the byte now (busy) and it was not printed.
    virtual std::optional<std::uint8_t> print(std::uint8_t byte) = 0;
    // The BIOS waited its time-out for the device to take a byte, in vain.
    virtual void timed_out() {}
    // Where the port's bytes go on the host (a file or a device); a port that
    // cannot be wired elsewhere ignores it.
    virtual void route_to(const char* destination) { (void)destination; }
};

inline constexpr int printer_ports = 4;  // LPT1..LPT4

}  // namespace pc
