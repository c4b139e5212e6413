// SGR sequences for all 256 attributes in both colour modes, built at compile time.
#include "host/writer/sgr.hpp"

#include <array>

#include "host/decimal_text.hpp"

namespace host {

namespace {

// Turns PC text attributes into terminal colour sequences. The tables are filled by build, so
// sgr_sequence is a plain lookup returning a view into static storage. At run time
// write_sgr_change shares the foreground and background helpers, but adds its own introducer and
// final letter. The two colour lookups go the other way, from outside colours to CGA numbers.
constexpr std::uint8_t blink_bit = 0x80;
constexpr std::uint8_t bright_bit = 0x08;

struct Rgb {
    int red, green, blue;
};
// The CGA palette; colour 6 is brown, not dark yellow.
constexpr Rgb cga_rgb[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// CGA numbers its colour bits blue, green, red from the low bit; ANSI red, green, blue.
constexpr int ansi_colour(int cga) { return ((cga & 1) << 2) | (cga & 2) | ((cga & 4) >> 2); }

struct Sequence {
    // Adding does no bounds check, so a new parameter must still fit in 48 bytes.
    std::array<char, 48> text{};  // the longest: ESC[0;5;38;2;r;g;b;48;2;r;g;bm, 40 bytes
    std::size_t size = 0;

    constexpr void add(std::string_view s) {
        for (char c : s) text[size++] = c;
    }
    constexpr void add_number(int n) { size += write_decimal(text.data() + size, n); }
    // Colour 6 with selector 38 gives ";38;2;170;85;0".
    constexpr void add_rgb(int selector, Rgb c) {
        add(";");
        add_number(selector);
        add(";2;");
        add_number(c.red);
        add(";");
        add_number(c.green);
        add(";");
        add_number(c.blue);
    }
};

// The parameters of one rendition, each after a ';'.
constexpr void add_foreground(Sequence& s, int foreground, ColourMode mode) {
    if (mode == ColourMode::TrueColour) {
        s.add_rgb(38, cga_rgb[foreground]);
        return;
    }
    s.add(";");
    // Bit 3 picks the range 90-97 over 30-37. Colour 12 has low bits 4, which ansi_colour turns
    // into 1, giving 91.
    s.add_number(((foreground & bright_bit) ? 90 : 30) + ansi_colour(foreground & 0x07));
}

constexpr void add_background(Sequence& s, int background, ColourMode mode) {
    if (mode == ColourMode::TrueColour) {
        s.add_rgb(48, cga_rgb[background]);
        return;
    }
    s.add(";");
    s.add_number(40 + ansi_colour(background));
}

constexpr int foreground_of(int attribute) { return attribute & 0x0F; }
// The mask keeps the blink bit out of the background: 0xF0 gives 7, not 15.
constexpr int background_of(int attribute) { return (attribute >> 4) & 0x07; }

constexpr Sequence build(int attribute, ColourMode mode) {
    Sequence s;
    // The leading 0 resets the terminal, so the result does not depend on what was in force.
    // Attribute 0x1F in the palette mode becomes ESC[0;97;44m.
    s.add("\x1b[0");
    if (attribute & blink_bit) s.add(";5");
    add_foreground(s, foreground_of(attribute), mode);
    add_background(s, background_of(attribute), mode);
    s.add("m");
    return s;
}

using Table = std::array<Sequence, 256>;
constexpr Table build_table(ColourMode mode) {
    Table t{};
    for (int a = 0; a < 256; ++a) t[static_cast<std::size_t>(a)] = build(a, mode);
    return t;
}

constexpr Table palette_sequences = build_table(ColourMode::Palette16);
constexpr Table true_colour_sequences = build_table(ColourMode::TrueColour);

}  // namespace

int nearest_cga_colour(int red, int green, int blue, int count) {
    int best = 0;
    int best_distance = 1 << 30;
    for (int c = 0; c < count; ++c) {
        int dr = red - cga_rgb[c].red, dg = green - cga_rgb[c].green, db = blue - cga_rgb[c].blue;
        int distance = dr * dr + dg * dg + db * db;
        // The strict comparison gives a tie to the lower colour number. RGB (128, 0, 0) is 16384
        // from black and 1764 from colour 4, so 4 wins.
        if (distance < best_distance) {
            best = c;
            best_distance = distance;
        }
    }
    return best;
}

// Swapping the outer two bits is its own inverse, so the same function serves both directions; bit
// 3 passes through. ANSI 9 becomes CGA 12.
int cga_colour_of_ansi(int ansi) { return ansi_colour(ansi & 0x07) | (ansi & 0x08); }

std::string_view sgr_sequence(std::uint8_t attribute, ColourMode mode) {
    const Sequence& s = (mode == ColourMode::TrueColour ? true_colour_sequences : palette_sequences)[attribute];
    return {s.text.data(), s.size};
}

// The renditions set are only these three, so changing the ones that differ
// leaves the terminal as the full sequence would.
std::size_t write_sgr_change(char* out, std::uint8_t from, std::uint8_t to, ColourMode mode) {
    Sequence s;
    if ((from ^ to) & blink_bit) s.add((to & blink_bit) ? ";5" : ";25");
    if (foreground_of(from) != foreground_of(to)) add_foreground(s, foreground_of(to), mode);
    if (background_of(from) != background_of(to)) add_background(s, background_of(to), mode);
    // This must return before anything is written: ESC[m without parameters would reset every
    // rendition.
    if (s.size == 0) return 0;
    std::size_t n = 0;
    out[n++] = '\x1b';
    out[n++] = '[';
    // From 0x07 to 0x0F the palette mode collects ";97" and sends ESC[97m.
    for (std::size_t i = 1; i < s.size; ++i) out[n++] = s.text[i];  // past the first ';'
    out[n++] = 'm';
    return n;
}

}  // namespace host
