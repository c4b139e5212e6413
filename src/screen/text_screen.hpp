// Every screen is drawn with these: texts and windows written straight into text
// memory, the copy of the screen under a pop-up, the curtain and the message line.
#pragma once
#include <cstdint>

#include "messages/message_state.hpp"
#include "screen/screen_state.hpp"
#include "startup/resident_state.hpp"

// The adapter from the equipment list, the page offset from the BIOS data.
void detect_video(Context& cx);
// The column count from the BIOS data.
void read_screen_columns(Context& cx);

// From (column, row) on, each character followed by its attribute; no clipping.
// With show_divide_sign a '/' is written as the division sign.
void write_text(Context& cx, int column, int row, Attribute attribute, const char* text);
// write_text at a row relative to the window top, in window_attribute.
void write_in_window(Context& cx, int row, int column, const char* text);
void blank_cells(Context& cx, int row, int column, int count);

// A block frame with its drop shadow over the curtain and the title centred on top.
void draw_window(Context& cx, int left, int top, int right, int bottom, Attribute attribute,
                 const char* title);

// The first 80 columns of the 25 rows: copied out, copied back, covered.
void save_screen(Context& cx);
void restore_screen(Context& cx);
void draw_curtain(Context& cx);

// Blanks the message line; a non-zero code then shows its text, blinking.
void show_message(Context& cx, ErrorCode code);

// The two raw accesses: a byte at an offset after the page offset, and the
// character byte of a cell.
void write_screen_byte(Context& cx, int offset, std::uint8_t value);
std::uint8_t read_screen_character(const Context& cx, int column, int row);
