// LPT1..LPT4 on the host: each port writes to a device node (/dev/lp0 .. /dev/lp3
// by default) or to a file named on the command line, appended to. The port's
// status lines come from the destination's state, never from a wait.
#pragma once
#include <array>
#include <climits>
#include <cstdint>
#include <optional>

#include "host/fd.hpp"
#include "pc/printer_port.hpp"

namespace host {

class PrinterDestination : public pc::PrinterDevice {
public:
    using Overwritten = void (*)(void* self);

    explicit PrinterDestination(int port);
    std::uint8_t status() override;
    std::optional<std::uint8_t> print(std::uint8_t byte) override;
    // A path longer than the system takes is refused, never cut to another one.
    void route_to(const char* destination) override;
    void timed_out() override;

    // Bytes printed on the terminal at `terminal_fd` write over what is drawn there:
    // `overwritten` is called after each, so that the screen is drawn again whole.
    void watch_terminal(int terminal_fd, Overwritten overwritten, void* self);

    // The first failure, as one line for standard error; empty when none.
    const char* failure() const;

private:
    bool open_destination();
    // `reason`: what went wrong, where no error number says it.
    void note_failure(const char* operation, int error_number, const char* reason = nullptr);

    bool m_named = false;           // a file named by the user may be created
    bool m_path_too_long = false;   // m_path holds only its beginning
    Fd m_fd;
    std::uint8_t m_failed_status = 0;  // a write's failure, until a status read has shown it
    int m_terminal_fd = -1;
    bool m_on_terminal = false;        // the open destination is that terminal
    Overwritten m_overwritten = nullptr;
    void* m_overwritten_self = nullptr;
    const char* m_failed_operation = nullptr;  // the first failure's, until routed anew
    int m_failed_error = 0;
    const char* m_failed_reason = nullptr;
    // Last and not zeroed, so that the four ports' 33 KB stay untouched memory: the
    // path is written whole where it is set, the failure's line only when asked for.
    std::array<char, PATH_MAX> m_path;
    mutable std::array<char, PATH_MAX + 128> m_failure;
};

}  // namespace host
