// Text from the user shown back in a message, so that it cannot act on a terminal:
// every byte outside printable ASCII as \xHH, a backslash as \\, and cut short.
#pragma once
#include <cstddef>
#include <string_view>

namespace eval {

inline constexpr std::size_t echo_limit = 60;   // characters of the text shown
inline constexpr std::string_view cut_mark = "...";
inline constexpr std::size_t echo_capacity = echo_limit + cut_mark.size() + 1;

// kept is the start of a text of `length` bytes: at least echo_limit of them, or
// all. Writes the echo, zero-terminated, with "..." when cut; returns its length.
std::size_t echo_text(std::string_view kept, std::size_t length, char (&out)[echo_capacity]);

}  // namespace eval
