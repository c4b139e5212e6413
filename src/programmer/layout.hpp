// Where the programmers' calculator puts its texts: window rows, and columns as
// offsets from window_left.
#pragma once

namespace layout {
inline constexpr int operator_row = 1;
inline constexpr int operator_column = 20;
inline constexpr int marks_row = 2;       // also the message line's row
inline constexpr int message_column = 3;
inline constexpr int store_mark_column = 31;
inline constexpr int recall_mark_column = 35;
inline constexpr int entry_row = 3;
inline constexpr int label_column = 3;
inline constexpr int field_column = 16;  // the entry line and the value texts
inline constexpr int field_width = 40;
inline constexpr int key_bar_row = 9;
inline constexpr int key_bar_column = 1;
}  // namespace layout
