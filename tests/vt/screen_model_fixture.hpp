// The screen model's tests' fixture: bytes fed, and the cells, pens and state they
// leave, shown readably.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "vt/screen_model.hpp"

// The tables' pens name only what differs from a default pen.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace vt {

// Readable values in failure messages.
inline void PrintTo(const Cursor& c, std::ostream* os) {
    *os << "{" << c.column << ", " << c.row << (c.pending_wrap ? ", pending wrap}" : "}");
}
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// type it prints. Both rows count from zero and both belong to the region: "\x1b[2;4r" shows as
// {1, 3}.
inline void PrintTo(const ScrollRegion& r, std::ostream* os) { *os << "{" << r.top << ", " << r.bottom << "}"; }

}  // namespace vt

namespace screen_test {

using vt::attr::blink;
using vt::attr::bold;
using vt::attr::conceal;
using vt::attr::faint;
using vt::attr::italic;
using vt::attr::overline;
using vt::attr::rapid_blink;
using vt::attr::reverse;
using vt::attr::strike;
using vt::Colour;
using vt::Cursor;
using vt::Modes;
using vt::Pen;
using vt::ScreenModel;
using vt::Size;
using vt::Underline;

// The branch picks the sequence length, the lead byte takes the top bits and each later byte the
// next six. U+6F22 takes three: 0xE0 | 6, 0x80 | 0x3C, 0x80 | 0x22, so E6 BC A2. Callers replace
// vt::erased first, as row_text does.
inline void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A row as it shows: erased cells as spaces, right halves left out, marks after their
// character, trailing spaces dropped.
inline std::string row_text(const ScreenModel& m, int row) {
    std::string text;
    for (int column = 0; column < m.size().columns; ++column) {
        const vt::Cell cell = m.cell(column, row);
        // The left half has already added the whole character, so after a wide one an offset in
        // the text is no longer a column.
        if (cell.width == 0) continue;
        append_utf8(text, cell.character == vt::erased ? U' ' : cell.character);
        for (char32_t mark : cell.marks)
            if (mark != 0) append_utf8(text, mark);
    }
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text goes.
    // Spaces written at the end are dropped like erased cells.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Every row, joined by '|'.
inline std::string screen_text(const ScreenModel& m) {
    std::string text;
    // The bar goes before each row but the first, so blank rows still count: "aaaa" on two rows
    // gives "aaaa|".
    for (int row = 0; row < m.size().rows; ++row) text += (row ? "|" : "") + row_text(m, row);
    return text;
}

// The widths of a row's cells, one digit each.
inline std::string row_widths(const ScreenModel& m, int row) {
    std::string widths;
    for (int column = 0; column < m.size().columns; ++column) widths += static_cast<char>('0' + m.cell(column, row).width);
    return widths;
}

inline std::string colour_text(Colour c) {
    // With no default label, the compiler can warn when a new kind is left out here; the "?" below
    // is only for a value outside the enumerators.
    switch (c.kind) {
    case vt::ColourKind::Default: return "default";
    case vt::ColourKind::Palette16: return "p16:" + std::to_string(c.index);
    case vt::ColourKind::Palette256: return "p256:" + std::to_string(c.index);
    case vt::ColourKind::Rgb:
        // For Rgb, index holds the red component.
        return "rgb:" + std::to_string(c.index) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
    }
    return "?";
}

// expect_pen compares these texts, not the pens, so a field added to Pen must be printed here too
// or expect_pen will miss a difference in it.
inline std::string pen_text(const Pen& p) {
    // Indexed by bit number, so the order must follow the bits of vt::attr.
    static constexpr const char* names[] = {"bold",    "faint",   "italic", "blink",   "rapid_blink",
                                            "reverse", "conceal", "strike", "overline"};
    std::string text = "fg=" + colour_text(p.foreground) + " bg=" + colour_text(p.background) +
                       " ul=" + colour_text(p.underline_colour) + " underline=" +
                       std::to_string(static_cast<int>(p.underline)) + " link=" + std::to_string(p.link);
    // Attributes of 0b101 add " bold italic"; bits 9 to 15 have no name and show as "?".
    for (int bit = 0; bit < 16; ++bit)
        if (p.attributes & (1 << bit)) text += std::string(" ") + (bit < 9 ? names[bit] : "?");
    return text;
}

// A cell's pen, shown field by field where it differs.
inline void expect_pen(const vt::Cell& cell, const Pen& expected) { EXPECT_EQ(pen_text(cell.pen), pen_text(expected)); }

// A C string passed here ends at its first NUL, so bytes holding one need a string_view with an
// explicit length.
inline ScreenModel fed(std::string_view bytes, Size size = {80, 24}, vt::Encoding encoding = vt::Encoding::Utf8) {
    ScreenModel m(size, encoding);
    m.feed(bytes);
    return m;
}

// Every cell and every piece of state a reader can see.
struct Snapshot {
    // Row by row: the cell at (column, row) is at row * columns + column.
    std::vector<vt::Cell> cells;
    std::vector<vt::Line> lines;
    std::vector<std::string> links;  // of each linked cell, in order
    Cursor cursor;
    Pen pen;
    Modes modes;
    vt::Charsets charsets;
    vt::ScrollRegion region;
    bool alternate = false;
    char32_t last_character = 0;
    vt::ParserState state = vt::ParserState::Ground;
    std::string prefix;
};

inline Snapshot snapshot(const ScreenModel& m) {
    Snapshot s;
    for (int row = 0; row < m.size().rows; ++row) {
        s.lines.push_back(m.line(row));
        for (int column = 0; column < m.size().columns; ++column) {
            s.cells.push_back(m.cell(column, row));
            // Link 0 means no link. The cell holds only an id, so the text behind it is copied out
            // for comparison.
            if (const auto id = s.cells.back().pen.link) {
                const auto link = m.link(id);
                s.links.push_back(std::string(link.parameters) + ";" + std::string(link.uri));
            }
        }
    }
    s.cursor = m.cursor();
    s.pen = m.pen();
    s.modes = m.modes();
    s.charsets = m.charsets();
    s.region = m.scroll_region();
    s.alternate = m.alternate_screen();
    s.last_character = m.last_character();
    s.state = m.pending().state;
    s.prefix.assign(m.pending().prefix.begin(), m.pending().prefix.end());
    return s;
}

// The fields in which two snapshots differ, and the first cell that does; "" if none.
inline std::string differences(const Snapshot& a, const Snapshot& b) {
    std::string d;
    for (std::size_t i = 0; i < a.cells.size() && i < b.cells.size(); ++i) {
        if (a.cells[i] == b.cells[i]) continue;
        // Where both pens read the same, the cells differ in something else, such as the character
        // or the width.
        d += "cell " + std::to_string(i) + " (" + pen_text(a.cells[i].pen) + " / " + pen_text(b.cells[i].pen) + ") ";
        break;
    }
    if (a.lines != b.lines) d += "lines ";
    // Equal cells can still differ here, when the same id stands for different link text.
    if (a.links != b.links) d += "links ";
    if (a.cursor != b.cursor) d += "cursor ";
    if (a.pen != b.pen) d += "pen (" + pen_text(a.pen) + " / " + pen_text(b.pen) + ") ";
    if (a.modes != b.modes) d += "modes ";
    if (a.charsets != b.charsets) d += "charsets ";
    if (a.region != b.region) d += "region ";
    if (a.alternate != b.alternate) d += "alternate ";
    if (a.last_character != b.last_character) d += "last_character ";
    if (a.state != b.state) d += "state ";
    if (a.prefix != b.prefix) d += "prefix ";
    return d;
}

// What must hold after anything: the cursor on the screen, wide characters whole.
inline void expect_sane(const ScreenModel& m) {
    const Size size = m.size();
    EXPECT_GE(m.cursor().column, 0);
    // This holds during the wait to wrap too: the cursor then stays on the last column, with
    // pending_wrap set.
    EXPECT_LT(m.cursor().column, size.columns);
    EXPECT_GE(m.cursor().row, 0);
    EXPECT_LT(m.cursor().row, size.rows);
    // A region of one row passes, as bottom is its last row and not the one after.
    EXPECT_LE(m.scroll_region().top, m.scroll_region().bottom);
    EXPECT_LT(m.scroll_region().bottom, size.rows);
    for (int row = 0; row < size.rows; ++row) {
        for (int column = 0; column < size.columns; ++column) {
            // The two checks look from both sides: widths "21" fail the first, a left half with no
            // right one, and "10" the second. The bounds test comes first in each, so no cell off
            // the row is read.
            const int width = m.cell(column, row).width;
            if (width == 2) {
                EXPECT_TRUE(column + 1 < size.columns && m.cell(column + 1, row).width == 0) << column << "," << row;
            }
            if (width == 0) {
                EXPECT_TRUE(column > 0 && m.cell(column - 1, row).width == 2) << column << "," << row;
            }
        }
    }
}

}  // namespace screen_test
