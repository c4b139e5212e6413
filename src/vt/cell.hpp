// One cell of a terminal screen as the program left it: the character with its
// combining marks, its width, and the pen it was written with.
#pragma once
#include <array>
#include <cstdint>

namespace vt {

// How a colour was given, so that it is written back in the same form: a terminal
// may show 31 and 38;5;1 differently.
enum class ColourKind : std::uint8_t {
    Default,
    Palette16,   // 30..37, 90..97 (index 0..15)
    Palette256,  // 38;5;N
    Rgb,         // 38;2;R;G;B
};

struct Colour {
    ColourKind kind = ColourKind::Default;
    std::uint8_t index = 0;  // Palette16, Palette256; red for Rgb
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    constexpr bool operator==(const Colour&) const = default;
    static constexpr Colour palette16(int i) { return {ColourKind::Palette16, static_cast<std::uint8_t>(i), 0, 0}; }
    static constexpr Colour palette256(int i) { return {ColourKind::Palette256, static_cast<std::uint8_t>(i), 0, 0}; }
    static constexpr Colour rgb(int r, int g, int b) {
        return {ColourKind::Rgb, static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
    }
};

enum class Underline : std::uint8_t { None, Single, Double, Curly, Dotted, Dashed };

// Attribute bits of a pen.
namespace attr {
inline constexpr std::uint16_t bold = 1 << 0;
inline constexpr std::uint16_t faint = 1 << 1;
inline constexpr std::uint16_t italic = 1 << 2;
inline constexpr std::uint16_t blink = 1 << 3;
inline constexpr std::uint16_t rapid_blink = 1 << 4;
inline constexpr std::uint16_t reverse = 1 << 5;
inline constexpr std::uint16_t conceal = 1 << 6;
inline constexpr std::uint16_t strike = 1 << 7;
inline constexpr std::uint16_t overline = 1 << 8;
}  // namespace attr

// What SGR sets, and the hyperlink (OSC 8) in force.
struct Pen {
    Colour foreground;
    Colour background;
    Colour underline_colour;
    std::uint16_t attributes = 0;        // attr:: bits
    Underline underline = Underline::None;
    std::uint16_t link = 0;              // 0: none; else ScreenModel::link()
    constexpr bool operator==(const Pen&) const = default;
    constexpr bool has(std::uint16_t a) const { return (attributes & a) != 0; }
};

inline constexpr char32_t erased = 0;          // a cell never written since it was erased
inline constexpr std::size_t max_marks = 2;    // combining marks kept on a cell; more are dropped

struct Cell {
    char32_t character = erased;  // as shown: a line-drawing character as its Unicode form
    std::array<char32_t, max_marks> marks{};  // combining marks, 0 where none
    std::uint8_t width : 2 = 1;   // 1, 2 for the left half of a wide character, 0 for its right half
    bool dec_graphics : 1 = false;  // written in the DEC line-drawing set: `source` is the byte written
    std::uint8_t source = 0;      // the byte (5Fh..7Eh) a line-drawing character was written as
    Pen pen;
    constexpr bool operator==(const Cell&) const = default;
};
// Two to a cache line: the screen is written a cell at a time at the output's speed.
static_assert(sizeof(Cell) == 32);

}  // namespace vt
