// SGR for a screen model's pen.
#include "host/writer/pen_sgr.hpp"

#include <cstring>

#include "host/decimal_text.hpp"

namespace host {

namespace {

// Appends at out + size and adds no terminating zero. One Writer carries the whole sequence:
// write_pen_sgr puts in the reset and the attributes, colour adds up to three colours, and size
// ends as the length returned. The buffer needs room for max_pen_sgr bytes.
struct Writer {
    char* out;
    std::size_t size = 0;
    void text(const char* s) {
        const std::size_t n = std::strlen(s);
        std::memcpy(out + size, s, n);
        size += n;
    }
    void number(int n) { size += write_decimal(out + size, n); }
};

// `base` is 30, 40 or 58 (the underline colour, which has no 16-colour form).
void colour(Writer& w, const vt::Colour& c, int base) {
    const bool underline = base == 58;
    switch (c.kind) {
    // Nothing to write: the 0 that opens the sequence has already restored the default.
    case vt::ColourKind::Default: return;
    case vt::ColourKind::Palette16:
        if (!underline) {
            w.text(";");
            // Indexes 8 to 15 are the bright colours, 60 above the base: index 9 gives 30 + 60 + 9
            // - 8 = 91 as foreground, 101 as background.
            w.number(c.index < 8 ? base + c.index : base + 60 + c.index - 8);
            return;
        }
        // An underline colour goes out as a 256-colour index instead, whose first 16 entries are
        // the same colours.
        [[fallthrough]];
    case vt::ColourKind::Palette256:
        w.text(underline ? ";58:5:" : base == 30 ? ";38;5;" : ";48;5;");
        w.number(c.index);
        return;
    case vt::ColourKind::Rgb:
        w.text(underline ? ";58:2::" : base == 30 ? ";38;2;" : ";48;2;");
        // For an RGB colour, index holds the red component.
        w.number(c.index);
        w.text(underline ? ":" : ";");
        w.number(c.green);
        w.text(underline ? ":" : ";");
        w.number(c.blue);
        return;
    }
}

}  // namespace

std::size_t write_pen_sgr(char* out, const vt::Pen& pen) {
    Writer w{out};
    // The leading 0 clears what the previous pen set, so only attributes that are on need writing.
    w.text("\x1b[0");
    if (pen.has(vt::attr::bold)) w.text(";1");
    if (pen.has(vt::attr::faint)) w.text(";2");
    if (pen.has(vt::attr::italic)) w.text(";3");
    switch (pen.underline) {
    case vt::Underline::None: break;
    case vt::Underline::Single: w.text(";4"); break;
    case vt::Underline::Double: w.text(";21"); break;
    case vt::Underline::Curly: w.text(";4:3"); break;
    case vt::Underline::Dotted: w.text(";4:4"); break;
    case vt::Underline::Dashed: w.text(";4:5"); break;
    }
    if (pen.has(vt::attr::blink)) w.text(";5");
    if (pen.has(vt::attr::rapid_blink)) w.text(";6");
    if (pen.has(vt::attr::reverse)) w.text(";7");
    if (pen.has(vt::attr::conceal)) w.text(";8");
    if (pen.has(vt::attr::strike)) w.text(";9");
    if (pen.has(vt::attr::overline)) w.text(";53");
    colour(w, pen.foreground, 30);
    colour(w, pen.background, 40);
    colour(w, pen.underline_colour, 58);
    w.text("m");
    return w.size;
}

Rgb rgb_of_palette256(int index) {
    static constexpr Rgb ansi[16] = {{0, 0, 0},       {205, 0, 0},   {0, 205, 0},   {205, 205, 0},
                                     {0, 0, 238},     {205, 0, 205}, {0, 205, 205}, {229, 229, 229},
                                     {127, 127, 127}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                     {92, 92, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    if (index < 16) return ansi[index < 0 ? 0 : index];
    // The grey ramp, from 8 at index 232 to 238 at 255.
    if (index >= 232) {
        const int grey = 8 + 10 * (index - 232);
        return {grey, grey, grey};
    }
    // Indexes 16 to 231 are 16 + 36 * red + 6 * green + blue, each 0 to 5: 208 leaves 192, so 5,
    // 2, 0, which gives 255, 135, 0.
    const int cube = index - 16;
    const auto level = [](int v) { return v == 0 ? 0 : 55 + 40 * v; };
    return {level(cube / 36), level(cube / 6 % 6), level(cube % 6)};
}

}  // namespace host
