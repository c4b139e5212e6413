// A printer for tests: records the bytes it takes; its status can be set now or
// from a given byte on, to show a printer failing in the middle of a row, and it
// can stop taking bytes, busy, to show a printer that has stalled.
#pragma once
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "pc/printer_port.hpp"

namespace pc::testing {

class MemoryPrinter : public PrinterDevice {
public:
    std::uint8_t status() override {
        return stalled() ? static_cast<std::uint8_t>(m_status & ~printer_status::not_busy) : m_status;
    }
    std::optional<std::uint8_t> print(std::uint8_t byte) override {
        if (stalled()) return std::nullopt;
        m_output.push_back(static_cast<char>(byte));
        if (m_change_after != 0 && m_output.size() >= m_change_after) {
            m_status = m_later_status;
            m_change_after = 0;
        }
        return status();
    }
    void set_status(std::uint8_t status) { m_status = status; }
    // After `bytes` bytes in all have been printed, the status becomes `status`.
    void change_status_after(std::size_t bytes, std::uint8_t status) {
        m_change_after = bytes;
        m_later_status = status;
    }
    // After `bytes` bytes in all it takes no more, and reads as busy, until resume().
    void stall_after(std::size_t bytes) { m_stall_after = bytes; }
    void resume() { m_stall_after = std::numeric_limits<std::size_t>::max(); }
    const std::string& output() const { return m_output; }
    void route_to(const char* destination) override { m_destination = destination; }
    void timed_out() override { ++m_time_outs; }
    int time_outs() const { return m_time_outs; }
    const std::string& destination() const { return m_destination; }

private:
    bool stalled() const { return m_output.size() >= m_stall_after; }

    std::uint8_t m_status = printer_status::ready;
    std::string m_output;
    std::string m_destination;
    std::size_t m_change_after = 0;
    std::uint8_t m_later_status = 0;
    std::size_t m_stall_after = std::numeric_limits<std::size_t>::max();
    int m_time_outs = 0;
};

}  // namespace pc::testing
