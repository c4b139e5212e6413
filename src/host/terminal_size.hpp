// The terminal's size in character cells, and how much of it the PC's text
// screen may use.
#pragma once
#include <algorithm>
#include <optional>

#include "host/system_failure.hpp"

namespace host {

struct TerminalSize {
    int columns = 0;
    int rows = 0;
    bool operator==(const TerminalSize&) const = default;
};

inline constexpr int min_columns = 80;
inline constexpr int min_rows = 24;           // the PC screen's 25th row is then not shown
inline constexpr int max_text_columns = 132;  // the widest text mode

// Whether the calculator fits: a foreground run starts and draws, a pop-up opens.
constexpr bool fits_calculator(TerminalSize size) { return size.columns >= min_columns && size.rows >= min_rows; }

// The column count the BIOS reports for a terminal this wide.
constexpr int text_columns_for(int terminal_columns) { return std::min(terminal_columns, max_text_columns); }

std::optional<TerminalSize> read_terminal_size(int fd, SystemFailure& failure);

}  // namespace host
