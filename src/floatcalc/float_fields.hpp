// Where the float calculator's fields lie in the window, and the writes that
// several of its keys share.
#pragma once
#include "startup/resident_state.hpp"

namespace floatcalc {

// Rows relative to window_top.
inline constexpr int angle_row = 1;
inline constexpr int message_row = 2;
inline constexpr int entry_row = 3;
inline constexpr int previous_row = 5;
inline constexpr int spare_row = 6;   // blanked with the others, never written
inline constexpr int answer_row = 7;
inline constexpr int bar_row = 9;

// The value fields run from window_left + 19 over 40 cells.
inline constexpr int field_offset = 19;
inline constexpr int field_width = 40;
inline constexpr int label_offset = 3;
inline constexpr int message_offset = 3;
inline constexpr int angle_label_offset = 40;
inline constexpr int angle_name_offset = 47;
inline constexpr int fixed_indicator_offset = 40;

void blank_field(Context& cx, int row);
void write_field(Context& cx, int row, const char* text);
// The entry line blanked, written again, and its cursor after it.
void show_entry_line(Context& cx);

}  // namespace floatcalc
