// A text of fixed capacity, zero-terminated, for state and the key paths.
#pragma once
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

// Keeps up to N characters inside the object, with the length beside them and a zero after the
// last one, so it serves both as a C string and as a string_view. Every change goes through clear,
// append, push_back or pop_back, which keep length and terminator in step. A text too long is cut:
// with N = 5, appending "defg" to "abc" leaves "abcde" and returns false.
template <std::size_t N>
class FixedText {
public:
    static constexpr std::size_t capacity = N;
    FixedText() = default;
    explicit FixedText(std::string_view text) { assign(text); }

    const char* c_str() const { return m_text.data(); }
    std::string_view view() const { return {m_text.data(), m_length}; }
    std::size_t size() const { return m_length; }
    bool empty() const { return m_length == 0; }
    char operator[](std::size_t i) const { return m_text[i]; }
    char back() const { return m_length ? m_text[m_length - 1] : '\0'; }

    void clear() {
        m_length = 0;
        m_text[0] = '\0';
    }
    // Takes as much of the text as fits; false when some was cut.
    bool assign(std::string_view text) {
        // The text must not be a view of this same object, as clear() overwrites its first
        // character before the copy.
        clear();
        return append(text);
    }
    bool append(std::string_view text) {
        std::size_t room = N - m_length;
        std::size_t n = text.size() < room ? text.size() : room;
        std::memcpy(m_text.data() + m_length, text.data(), n);
        m_length += n;
        m_text[m_length] = '\0';
        return n == text.size();
    }
    bool push_back(char c) {
        if (m_length == N) return false;
        m_text[m_length++] = c;
        m_text[m_length] = '\0';
        return true;
    }
    void pop_back() {
        if (m_length) m_text[--m_length] = '\0';
    }
    // Compares only the characters within the length; what clear() leaves behind the terminator
    // does not count.
    bool operator==(const FixedText& other) const { return view() == other.view(); }
    bool operator==(std::string_view other) const { return view() == other; }

private:
    // One more than N, so that a full text still has its terminator.
    std::array<char, N + 1> m_text{};
    std::size_t m_length = 0;
};
