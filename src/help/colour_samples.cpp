// The colour table's samples, at columns 43 and 60 beside the values 0 to 15.
#include "help/colour_samples.hpp"

#include "help/help_pages.hpp"
#include "screen/text_screen.hpp"

namespace {

constexpr int colour_count = 16;
constexpr int foreground_column = 43;
constexpr int background_column = 60;
constexpr const char* sample = "ABCDEFGHIJK";
constexpr Attribute light_grey = 0x07;

// Black (0) and dark grey (8) would not show against black.
bool needs_grey(int v) { return (v & 0x07) == 0; }

// Colour v on black; black and dark grey on light grey.
Attribute foreground_sample_attribute(int v) {
    if (needs_grey(v)) return static_cast<Attribute>((light_grey << 4) | v);
    return static_cast<Attribute>(v);
}

// Black on colour v, on 8 bits, so that from 8 up the blink bit is set; black and
// dark grey backgrounds get light grey letters.
Attribute background_sample_attribute(int v) {
    if (needs_grey(v)) return static_cast<Attribute>((v << 4) | light_grey);
    return static_cast<Attribute>(v << 4);
}

}  // namespace

void draw_colour_samples(Context& cx) {
    for (int v = 0; v < colour_count; ++v) {
        int row = colour_values_first_row + v;
        write_text(cx, foreground_column, row, foreground_sample_attribute(v), sample);
        write_text(cx, background_column, row, background_sample_attribute(v), sample);
    }
}
