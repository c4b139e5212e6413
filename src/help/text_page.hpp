// A framed window with lines of text on consecutive rows: each help page, the
// features page's version box and the usage window are drawn this way.
#pragma once
#include <span>

#include "startup/resident_state.hpp"

struct TextPage {
    int left;
    int top;
    int right;
    int bottom;
    const char* title;
    int text_column;
    int first_row;                        // lines[i] goes on first_row + i
    std::span<const char* const> lines;
};

// The window and its lines, all in window_attribute.
void draw_text_page(Context& cx, const TextPage& page);
