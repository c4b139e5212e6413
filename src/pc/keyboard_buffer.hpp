// The BIOS keyboard buffer: a ring of keystrokes that holds fifteen.
#pragma once
#include <array>
#include <cstdint>

namespace pc {

struct Keystroke {
    std::uint8_t scan_code = 0;
    std::uint8_t character = 0;
    std::uint16_t origin = 0;  // the host event that typed it; 0 when a program stored it
    bool operator==(const Keystroke&) const = default;
};

class KeyboardBuffer {
public:
    static constexpr int capacity = 15;
    bool push(Keystroke k) {
        if (m_count == capacity) return false;
        m_ring[(m_head + m_count) % capacity] = k;
        ++m_count;
        return true;
    }
    bool empty() const { return m_count == 0; }
    int size() const { return m_count; }
    const Keystroke& front() const { return m_ring[m_head]; }
    Keystroke pop() {
        Keystroke k = m_ring[m_head];
        m_head = (m_head + 1) % capacity;
        --m_count;
        return k;
    }
    void clear() { m_head = m_count = 0; }

private:
    std::array<Keystroke, capacity> m_ring{};
    int m_head = 0;
    int m_count = 0;
};

}  // namespace pc
