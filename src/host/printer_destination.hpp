// LPT1..LPT4 on the host: each port writes to a device node (/dev/lp0 .. /dev/lp3
// by default) or to a file named on the command line, appended to. Failures show
// to the calculator as the printer status bits.
#pragma once
#include <array>
#include <cstdint>

#include "host/fd.hpp"
#include "pc/printer_port.hpp"

namespace host {

class PrinterDestination : public pc::PrinterDevice {
public:
    // How long a byte may wait for a device that does not take it.
    static constexpr int default_time_out_ms = 5000;

    explicit PrinterDestination(int port, int time_out_ms = default_time_out_ms);
    std::uint8_t status() override;
    std::uint8_t print(std::uint8_t byte) override;
    void route_to(const char* destination) override;

    // The first failure, as one line for standard error; empty when none.
    const char* failure() const { return m_failure.data(); }

private:
    bool open_destination();
    void note_failure(const char* operation, int error_number);

    std::array<char, 4096> m_path{};
    bool m_named = false;  // a file named by the user may be created
    int m_time_out_ms;
    Fd m_fd;
    std::array<char, 4200> m_failure{};
};

}  // namespace host
