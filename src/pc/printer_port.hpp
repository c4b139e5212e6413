// A parallel printer port as the BIOS printer service sees it: a status byte,
// and a byte printed that answers with the status after it.
#pragma once
#include <cstdint>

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
    virtual std::uint8_t status() = 0;
    // Prints one byte, waiting at most the BIOS time-out; returns the status after it.
    virtual std::uint8_t print(std::uint8_t byte) = 0;
    // Where the port's bytes go on the host (a file or a device); a port that
    // cannot be wired elsewhere ignores it.
    virtual void route_to(const char* destination) { (void)destination; }
};

inline constexpr int printer_ports = 4;  // LPT1..LPT4

}  // namespace pc
