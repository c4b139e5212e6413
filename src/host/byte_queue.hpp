// A fixed ring of bytes waiting to be written to a descriptor that may not take
// them at once. Nothing is allocated after construction.
#pragma once
#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace host {

template <std::size_t Capacity>
class ByteQueue {
public:
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    std::size_t room() const { return Capacity - m_size; }

    // Appends all of `bytes`; the caller checked room().
    void push(std::span<const std::uint8_t> bytes) {
        assert(bytes.size() <= room());
        for (std::size_t done = 0; done < bytes.size();) {
            std::size_t tail = (m_head + m_size) % Capacity;
            std::size_t n = std::min(bytes.size() - done, Capacity - tail);
            std::copy_n(bytes.data() + done, n, m_ring.data() + tail);
            m_size += n;
            done += n;
        }
    }
    void push(std::string_view bytes) {
        push(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    }
    // The longest run of waiting bytes that lies in one piece of the ring.
    std::span<const std::uint8_t> front() const {
        return {m_ring.data() + m_head, std::min(m_size, Capacity - m_head)};
    }
    void pop(std::size_t count) {
        m_head = (m_head + count) % Capacity;
        m_size -= count;
        if (m_size == 0) m_head = 0;
    }
    void clear() { m_head = m_size = 0; }

private:
    std::array<std::uint8_t, Capacity> m_ring;
    std::size_t m_head = 0;
    std::size_t m_size = 0;
};

}  // namespace host
