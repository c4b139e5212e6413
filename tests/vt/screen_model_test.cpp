// The screen model against what a terminal shows: bytes fed, and the cells, cursor,
// pen, modes and pending sequence they leave.
#include "vt/screen_model.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// The tables' pens name only what differs from a default pen.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace vt {

// Readable values in failure messages.
void PrintTo(const Cursor& c, std::ostream* os) {
    *os << "{" << c.column << ", " << c.row << (c.pending_wrap ? ", pending wrap}" : "}");
}
// Overloads of PrintTo have to sit in the namespace of the type they print: gtest finds them by
// argument-dependent lookup, and would otherwise fall back to dumping the raw bytes of the object.
// Rows are zero-based here, so a region set with 2;4r prints as {1, 3}.
void PrintTo(const ScrollRegion& r, std::ostream* os) { *os << "{" << r.top << ", " << r.bottom << "}"; }

}  // namespace vt

namespace {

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

// Encodes without going through the model's own decoder, so the expected literals check that
// decoder independently. For U+6F22 the three-byte branch gives 0xE0|6 = E6, 0x80|0x3C = BC and
// 0x80|0x22 = A2, the bytes of 漢. Surrogates and values past U+10FFFF are not rejected: a caller
// passes real code points.
void append_utf8(std::string& out, char32_t c) {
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
std::string row_text(const ScreenModel& m, int row) {
    std::string text;
    for (int column = 0; column < m.size().columns; ++column) {
        const vt::Cell cell = m.cell(column, row);
        // Width 0 marks the right half of a wide character. The character itself was appended with
        // its left half, so emitting something here would put a stray space after 漢.
        if (cell.width == 0) continue;
        // A written space and an erased cell look alike in this text. A test that needs to tell
        // them apart reads cell.character and compares it with vt::erased instead.
        append_utf8(text, cell.character == vt::erased ? U' ' : cell.character);
        for (char32_t mark : cell.marks)
            if (mark != 0) append_utf8(text, mark);
    }
    // For a row of nothing but spaces find_last_not_of returns npos, and npos + 1 wraps to 0, so
    // the whole string is erased and a blank row becomes "".
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Every row, joined by '|'.
std::string screen_text(const ScreenModel& m) {
    std::string text;
    // A blank row still adds its separator, so the text has one '|' fewer than the screen has
    // rows: an empty 24-row screen is 23 bars, and "aa|" is a 10x2 screen with a blank second row.
    for (int row = 0; row < m.size().rows; ++row) text += (row ? "|" : "") + row_text(m, row);
    return text;
}

// The widths of a row's cells, one digit each.
std::string row_widths(const ScreenModel& m, int row) {
    std::string widths;
    // Adding the width to '0' gives a digit: 1 for a plain or blank cell, 2 for the left half of a
    // wide character, 0 for its right half. "a漢" on five columns reads "12011". Trailing blanks
    // stay in, so this shows what row_text drops.
    for (int column = 0; column < m.size().columns; ++column) widths += static_cast<char>('0' + m.cell(column, row).width);
    return widths;
}

// The kind is spelled out, not just the number, so palette16(3) and palette256(3) give different
// text although both hold index 3. For an Rgb colour the index field carries the red component.
std::string colour_text(Colour c) {
    switch (c.kind) {
    case vt::ColourKind::Default: return "default";
    case vt::ColourKind::Palette16: return "p16:" + std::to_string(c.index);
    case vt::ColourKind::Palette256: return "p256:" + std::to_string(c.index);
    case vt::ColourKind::Rgb:
        return "rgb:" + std::to_string(c.index) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
    }
    // Reached when kind holds a value outside the enumerators handled above, which an enum can do;
    // the switch has no default, so the compiler can still warn about an enumerator added later.
    return "?";
}

std::string pen_text(const Pen& p) {
    // names[n] labels the bit 1 << n, so this order has to follow the bit values of vt::attr. A
    // wrong order would mislabel failure messages but not change a verdict, since both pens being
    // compared are rendered by the same table.
    static constexpr const char* names[] = {"bold",    "faint",   "italic", "blink",   "rapid_blink",
                                            "reverse", "conceal", "strike", "overline"};
    std::string text = "fg=" + colour_text(p.foreground) + " bg=" + colour_text(p.background) +
                       " ul=" + colour_text(p.underline_colour) + " underline=" +
                       std::to_string(static_cast<int>(p.underline)) + " link=" + std::to_string(p.link);
    // Runs over the 16 bits of the attribute word while nine have names. A set bit from 9 up
    // prints as "?", so an attribute bit nobody named here still makes the text differ from that
    // of a clean pen.
    for (int bit = 0; bit < 16; ++bit)
        if (p.attributes & (1 << bit)) text += std::string(" ") + (bit < 9 ? names[bit] : "?");
    return text;
}

// A cell's pen, shown field by field where it differs.
void expect_pen(const vt::Cell& cell, const Pen& expected) { EXPECT_EQ(pen_text(cell.pen), pen_text(expected)); }

// Builds a model and gives it the bytes in a single feed call, the baseline that the split tests
// compare other divisions with. The default 80x24 is what the tests rely on when they speak of
// column 79, row 23 or 23 separators.
ScreenModel fed(std::string_view bytes, Size size = {80, 24}, vt::Encoding encoding = vt::Encoding::Utf8) {
    ScreenModel m(size, encoding);
    m.feed(bytes);
    return m;
}

// Every cell and every piece of state a reader can see.
struct Snapshot {
    std::vector<vt::Cell> cells;
    std::vector<vt::Line> lines;
    // Kept beside the cells because a cell's pen holds just a link number. Recording the
    // parameters and URI behind it lets the comparison catch two models that use the same number
    // for different links.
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

// Copies what it reads into its own storage, so a snapshot stays usable after the model is fed
// again or destroyed. The pending sequence's `whole` flag and the screen size are not recorded:
// two snapshots are meant to come from models of equal size.
Snapshot snapshot(const ScreenModel& m) {
    Snapshot s;
    for (int row = 0; row < m.size().rows; ++row) {
        s.lines.push_back(m.line(row));
        for (int column = 0; column < m.size().columns; ++column) {
            s.cells.push_back(m.cell(column, row));
            // Link number 0 means no link, so the condition both fetches the number and skips
            // unlinked cells.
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
std::string differences(const Snapshot& a, const Snapshot& b) {
    // Collects the names of the differing fields instead of returning a bool, so
    // EXPECT_EQ(differences(a, b), "") prints what went wrong. Cells beyond the shorter list are
    // not compared, which is why both snapshots should have one size.
    std::string d;
    for (std::size_t i = 0; i < a.cells.size() && i < b.cells.size(); ++i) {
        if (a.cells[i] == b.cells[i]) continue;
        // The index counts along the rows: on 80 columns, cell 85 is row 1, column 5. The text
        // shows the two pens, so if they read the same, the cells differ in something else, such
        // as the character or the width.
        d += "cell " + std::to_string(i) + " (" + pen_text(a.cells[i].pen) + " / " + pen_text(b.cells[i].pen) + ") ";
        // One wrong cell often shifts those after it; stopping at the first keeps the message
        // short and points to where the difference starts.
        break;
    }
    if (a.lines != b.lines) d += "lines ";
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
void expect_sane(const ScreenModel& m) {
    // Uses EXPECT throughout, so one broken rule does not hide the others. Tests call this after
    // edits and resizes in addition to their own checks, because a damaged cell pair or a cursor
    // off the screen may not show in the text they compare.
    const Size size = m.size();
    EXPECT_GE(m.cursor().column, 0);
    EXPECT_LT(m.cursor().column, size.columns);
    EXPECT_GE(m.cursor().row, 0);
    EXPECT_LT(m.cursor().row, size.rows);
    EXPECT_LE(m.scroll_region().top, m.scroll_region().bottom);
    EXPECT_LT(m.scroll_region().bottom, size.rows);
    for (int row = 0; row < size.rows; ++row) {
        for (int column = 0; column < size.columns; ++column) {
            const int width = m.cell(column, row).width;
            if (width == 2) {
                // The two checks together make the pairing exact: a 2 needs a 0 to its right, and
                // a 0 needs a 2 to its left. The column test comes first so that && stops before
                // reading a cell past the row's end; a wide left half on the last column fails
                // here.
                EXPECT_TRUE(column + 1 < size.columns && m.cell(column + 1, row).width == 0) << column << "," << row;
            }
            if (width == 0) {
                EXPECT_TRUE(column > 0 && m.cell(column - 1, row).width == 2) << column << "," << row;
            }
        }
    }
}

// ---- SGR ----

struct PenCase {
    const char* bytes;
    Pen pen;
};

// Colons bind a sub-parameter to its number and semicolons separate parameters: 4:3 is a curly
// underline, while 4;3 would be a single underline plus italic. In 1;;3 the steps are bold, then
// the empty parameter as a full reset, then italic, which leaves italic alone.
const PenCase attribute_cases[] = {
    {"\x1b[1m", {.attributes = bold}},
    {"\x1b[2m", {.attributes = faint}},
    {"\x1b[3m", {.attributes = italic}},
    {"\x1b[4m", {.underline = Underline::Single}},
    {"\x1b[4m\x1b[4:0m", {}},
    {"\x1b[4:1m", {.underline = Underline::Single}},
    {"\x1b[4:2m", {.underline = Underline::Double}},
    {"\x1b[4:3m", {.underline = Underline::Curly}},
    {"\x1b[4:4m", {.underline = Underline::Dotted}},
    {"\x1b[4:5m", {.underline = Underline::Dashed}},
    {"\x1b[21m", {.underline = Underline::Double}},
    {"\x1b[4:3;1m", {.attributes = bold, .underline = Underline::Curly}},  // a sub-parameter eats nothing after it
    {"\x1b[5m", {.attributes = blink}},
    {"\x1b[6m", {.attributes = rapid_blink}},
    {"\x1b[7m", {.attributes = reverse}},
    {"\x1b[8m", {.attributes = conceal}},
    {"\x1b[9m", {.attributes = strike}},
    {"\x1b[53m", {.attributes = overline}},
    {"\x1b[1;;3m", {.attributes = italic}},  // the empty parameter is 0
    {"\x1b[1m\x1b[m", {}},
};

// A pen is not drawn until something is written with it, so the test writes an 'x' after the
// sequence and reads the pen from that cell. The row holding exactly "x" shows that no byte of the
// sequence was printed as text.
TEST(ScreenModelSgr, SetsEachAttribute) {
    for (const PenCase& c : attribute_cases) {
        SCOPED_TRACE(c.bytes);
        const ScreenModel m = fed(std::string(c.bytes) + "x");
        expect_pen(m.cell(0, 0), c.pen);
        EXPECT_EQ(row_text(m, 0), "x");
    }
}

struct ResetCase {
    const char* bytes;
    // A mask of the bits that must go from a pen with all of them set; the booleans do the same
    // for the fields of the pen that are not bits. A row lists what a code clears, and the test
    // derives what must survive.
    std::uint16_t attributes_cleared;
    bool underline_cleared;
    bool foreground_cleared;
    bool background_cleared;
    bool underline_colour_cleared;
};

// Has to contain each attribute bit the resets are meant to cover. One left out would be missing
// from the starting pen, and the test could not notice a reset that wrongly clears or keeps it.
constexpr std::uint16_t every_attribute =
    bold | faint | italic | blink | rapid_blink | reverse | conceal | strike | overline;

constexpr ResetCase reset_cases[] = {
    {"\x1b[22m", bold | faint, false, false, false, false},
    {"\x1b[23m", italic, false, false, false, false},
    {"\x1b[24m", 0, true, false, false, false},
    {"\x1b[25m", blink | rapid_blink, false, false, false, false},
    {"\x1b[27m", reverse, false, false, false, false},
    {"\x1b[28m", conceal, false, false, false, false},
    {"\x1b[29m", strike, false, false, false, false},
    {"\x1b[55m", overline, false, false, false, false},
    {"\x1b[39m", 0, false, true, false, false},
    {"\x1b[49m", 0, false, false, true, false},
    {"\x1b[59m", 0, false, false, false, true},
    {"\x1b[0m", every_attribute, true, true, true, true},
    {"\x1b[m", every_attribute, true, true, true, true},
    {"\x1b[23;27m", italic | reverse, false, false, false, false},
};

TEST(ScreenModelSgr, ResetsClearOnlyTheirAttributes) {
    // Starts from a pen with everything on, so a reset that clears too much is caught as well as
    // one that clears too little. The underline is written 4:3 because a semicolon would turn the
    // 3 into italic, and 58;5;3 comes last as one colour. The string stays under the 32 parameters
    // the model keeps.
    const std::string all_set = "\x1b[1;2;3;4:3;5;6;7;8;9;53;31;42;58;5;3m";
    const Pen all{.foreground = Colour::palette16(1),
                  .background = Colour::palette16(2),
                  .underline_colour = Colour::palette256(3),
                  .attributes = every_attribute,
                  .underline = Underline::Curly};
    for (const ResetCase& c : reset_cases) {
        SCOPED_TRACE(c.bytes);
        Pen expected = all;
        // The ~ promotes its operand to int, so the cast brings the mask back to 16 bits before
        // the assignment. For code 22 the mask drops bold and faint and leaves the other seven
        // attributes in the expected pen.
        expected.attributes &= static_cast<std::uint16_t>(~c.attributes_cleared);
        if (c.underline_cleared) expected.underline = Underline::None;
        if (c.foreground_cleared) expected.foreground = {};
        if (c.background_cleared) expected.background = {};
        if (c.underline_colour_cleared) expected.underline_colour = {};
        const ScreenModel m = fed(all_set + c.bytes + "x");
        expect_pen(m.cell(0, 0), expected);
    }
}

// The semicolon form takes exactly three components after 38;2, so in 38;2;1;2;3;4 the last 4 is
// an underline. The colon form may have a colour space field before them: 38:2::10:20:30 and
// 38:2:0:10:20:30 both skip it, while 38:2:10:20:30 has none. Codes 90 to 97 continue the 16
// colours at 8, so 97 is 15.
const PenCase colour_cases[] = {
    {"\x1b[30m", {.foreground = Colour::palette16(0)}},
    {"\x1b[37m", {.foreground = Colour::palette16(7)}},
    {"\x1b[90m", {.foreground = Colour::palette16(8)}},
    {"\x1b[97m", {.foreground = Colour::palette16(15)}},
    {"\x1b[41m", {.background = Colour::palette16(1)}},
    {"\x1b[107m", {.background = Colour::palette16(15)}},
    {"\x1b[38;5;200m", {.foreground = Colour::palette256(200)}},
    {"\x1b[38;5;3m", {.foreground = Colour::palette256(3)}},  // below 16, still the 256 form
    {"\x1b[48;5;0m", {.background = Colour::palette256(0)}},
    {"\x1b[58;5;9m", {.underline_colour = Colour::palette256(9)}},
    {"\x1b[38:5:123m", {.foreground = Colour::palette256(123)}},
    {"\x1b[38;2;10;20;30m", {.foreground = Colour::rgb(10, 20, 30)}},
    {"\x1b[48;2;1;2;3m", {.background = Colour::rgb(1, 2, 3)}},
    {"\x1b[58;2;4;5;6m", {.underline_colour = Colour::rgb(4, 5, 6)}},
    {"\x1b[38:2::10:20:30m", {.foreground = Colour::rgb(10, 20, 30)}},
    {"\x1b[48:2::7:8:9m", {.background = Colour::rgb(7, 8, 9)}},
    {"\x1b[58:2::1:2:3m", {.underline_colour = Colour::rgb(1, 2, 3)}},
    {"\x1b[38:2:10:20:30m", {.foreground = Colour::rgb(10, 20, 30)}},
    {"\x1b[48:2:40:50:60m", {.background = Colour::rgb(40, 50, 60)}},
    {"\x1b[58:2:4:5:6m", {.underline_colour = Colour::rgb(4, 5, 6)}},
    {"\x1b[38:2:0:10:20:30m", {.foreground = Colour::rgb(10, 20, 30)}},
    {"\x1b[48:2:1:7:8:9m", {.background = Colour::rgb(7, 8, 9)}},
    {"\x1b[58:2:1:250:251:252m", {.underline_colour = Colour::rgb(250, 251, 252)}},
    {"\x1b[38;5;1;1m", {.foreground = Colour::palette256(1), .attributes = bold}},
    {"\x1b[38;2;1;2;3;4m", {.foreground = Colour::rgb(1, 2, 3), .underline = Underline::Single}},
    {"\x1b[38:2::1:2:3;4m", {.foreground = Colour::rgb(1, 2, 3), .underline = Underline::Single}},
    {"\x1b[48:5:4;7m", {.background = Colour::palette256(4), .attributes = reverse}},
    {"\x1b[31;38;5;1m", {.foreground = Colour::palette256(1)}},  // the last colour given wins
    {"\x1b[38;5;1;31m", {.foreground = Colour::palette16(1)}},
};

// The pens are compared through text that names the kind of colour, so a model that folded 38;5;3
// into the 16-colour form of 33 would fail even though both carry index 3.
TEST(ScreenModelSgr, SetsColoursInTheFormGiven) {
    for (const PenCase& c : colour_cases) {
        SCOPED_TRACE(c.bytes);
        const ScreenModel m = fed(std::string(c.bytes) + "x");
        expect_pen(m.cell(0, 0), c.pen);
    }
}

// 29 x faint, 22, 1, 3 are the 32 parameters kept; 4 to 42 past them are dropped.
TEST(ScreenModelSgr, KeepsTheFirstThirtyTwoParametersOfALongLine) {
    std::string bytes = "\x1b[";
    // Repeats a harmless parameter to push the interesting ones to the limit: 22 is the 30th and
    // undoes the faint, 1 is the 31st and 3 the 32nd. The 4 that follows is the 33rd, so an
    // underline in the result would mean the limit was not applied.
    for (int i = 0; i < 29; ++i) bytes += "2;";
    bytes += "22;1;3;4;5;7;8;9;53;31;42m";
    // Guards the test data itself. 39 separators make 40 parameters; if the list is edited and no
    // longer passes 32, the test stops here instead of passing without testing the limit.
    ASSERT_EQ(std::count(bytes.begin(), bytes.end(), ';') + 1, 40);
    const ScreenModel m = fed(bytes + "x");
    expect_pen(m.cell(0, 0), {.attributes = bold | italic});
    EXPECT_EQ(row_text(m, 0), "x");
    // Parameters beyond the limit must still be consumed up to the final 'm'; giving up early
    // would print the rest of the digits or leave the parser inside the sequence.
    EXPECT_TRUE(m.at_ground());
}

// A colour cut short: terminals differ in what it does to the colour it names and to
// the parameters after it, but not to what was set before it or comes after it.
constexpr const char* short_colour_cases[] = {
    "\x1b[38;5m",    "\x1b[38;2;1m",  "\x1b[38m",     "\x1b[38;2m",   "\x1b[38;2;1;2m", "\x1b[58;5m",
    "\x1b[58:2m",    "\x1b[38:2:1m",  "\x1b[38;7m",   "\x1b[58;2;9m", "\x1b[38:5m",     "\x1b[48;5m\x1b[44m",
};

TEST(ScreenModelSgr, ShortColourFormsLeaveTheOtherAttributes) {
    for (const char* bad : short_colour_cases) {
        SCOPED_TRACE(bad);
        // The short form is put between a sequence that sets background and overline and one that
        // sets italic. These are the two sides that must survive. The 48;5 case carries its own 44
        // afterwards, because the cut-off form names the background and may have changed it.
        const ScreenModel m = fed(std::string("\x1b[44;53m") + bad + "\x1b[3mx");
        // Checks selected fields and not the whole pen: in 38;2;1 the stray 1 may or may not
        // become bold, and in 38;7 the 7 may become reverse. Those bits are deliberately left
        // unasserted, whereas no case contains a 4, so the underline must stay off.
        const Pen pen = m.cell(0, 0).pen;
        EXPECT_EQ(row_text(m, 0), "x");
        EXPECT_EQ(colour_text(pen.foreground), "default");
        EXPECT_EQ(colour_text(pen.background), "p16:4");
        EXPECT_EQ(colour_text(pen.underline_colour), "default");
        EXPECT_TRUE(pen.has(overline));
        EXPECT_TRUE(pen.has(italic));
        EXPECT_EQ(pen.underline, Underline::None);
        EXPECT_TRUE(m.at_ground());
    }
}

// ---- Erasing and inserting ----

struct EditCase {
    const char* op;
    const char* rows[3];
};

// On a 10x3 screen of "abcdefghij", "klmnopqrst", "uvwxyz0123", the cursor on 'o'.
constexpr EditCase edit_cases[] = {
    {"\x1b[K", {"abcdefghij", "klmn", "uvwxyz0123"}},
    {"\x1b[0K", {"abcdefghij", "klmn", "uvwxyz0123"}},
    {"\x1b[1K", {"abcdefghij", "     pqrst", "uvwxyz0123"}},
    {"\x1b[2K", {"abcdefghij", "", "uvwxyz0123"}},
    {"\x1b[J", {"abcdefghij", "klmn", ""}},
    {"\x1b[1J", {"", "     pqrst", "uvwxyz0123"}},
    {"\x1b[2J", {"", "", ""}},
    {"\x1b[X", {"abcdefghij", "klmn pqrst", "uvwxyz0123"}},
    {"\x1b[3X", {"abcdefghij", "klmn   rst", "uvwxyz0123"}},
    {"\x1b[20X", {"abcdefghij", "klmn", "uvwxyz0123"}},
    {"\x1b[2@", {"abcdefghij", "klmn  opqr", "uvwxyz0123"}},
    {"\x1b[20@", {"abcdefghij", "klmn", "uvwxyz0123"}},
    {"\x1b[2P", {"abcdefghij", "klmnqrst", "uvwxyz0123"}},
    {"\x1b[20P", {"abcdefghij", "klmn", "uvwxyz0123"}},
    {"\x1b[L", {"abcdefghij", "", "klmnopqrst"}},
    {"\x1b[5L", {"abcdefghij", "", ""}},
    {"\x1b[M", {"abcdefghij", "uvwxyz0123", ""}},
};

TEST(ScreenModelErase, ErasedCellsTakeOnlyThePensBackground) {
    // The pen in force during the edit also has bold, underline and a red foreground. Blanked
    // cells must carry none of those, just the background, so this is the full pen expected of
    // them.
    const Pen erased_pen{.background = Colour::palette16(4)};
    for (const EditCase& c : edit_cases) {
        SCOPED_TRACE(c.op);
        // The 30 characters fill the 10x3 screen exactly and leave the cursor waiting at the last
        // column, so nothing scrolls. The cursor then goes to row 2, column 5 in one-based terms,
        // which is 'o'. The colours are set after the text, so untouched cells must still have the
        // default pen.
        const ScreenModel m = fed(std::string("abcdefghijklmnopqrstuvwxyz0123\x1b[2;5H\x1b[1;4;31;44m") + c.op, {10, 3});
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(row_text(m, row), c.rows[row]) << "row " << row;
            // No character written is a space: the spaces of a row are its erased cells.
            for (int column = 0; column < 10; ++column) {
                SCOPED_TRACE(testing::Message() << "cell " << column << "," << row);
                // Sorts the cells by whether they are erased, which row_text cannot show. An edit
                // that wrote real spaces would give the same text but fail on the comparison with
                // U' ' below.
                const vt::Cell cell = m.cell(column, row);
                if (cell.character == vt::erased) {
                    expect_pen(cell, erased_pen);
                } else {
                    EXPECT_NE(cell.character, U' ');
                    expect_pen(cell, {});
                }
            }
        }
    }
}

struct FillCase {
    const char* op;
    // '?' is what the test produces for an erased cell with some other pen; no expected row uses
    // it, so such a cell fails and is visible in the message.
    const char* rows[2];  // the text, '.' an erased cell with the default pen, '#' one with the background
};

// On a 10x2 screen holding "ab" on its first row: the cells an operation makes
// blank take the background, wherever they are, written or not.
constexpr FillCase fill_cases[] = {
    {"\x1b[1;3H\x1b[2@", {"ab##......", ".........."}},
    {"\x1b[1;5H\x1b[3@", {"ab..###...", ".........."}},
    {"\x1b[1;1H\x1b[@", {"#ab.......", ".........."}},
    {"\x1b[1;3H\x1b[2X", {"ab##......", ".........."}},
    {"\x1b[1;3H\x1b[K", {"ab########", ".........."}},
    {"\x1b[1;1H\x1b[2P", {"........##", ".........."}},
    {"\x1b[1;2H\x1b[P", {"a........#", ".........."}},
    {"\x1b[1;5H\x1b[J", {"ab..######", "##########"}},
    {"\x1b[2;4H\x1b[1J", {"##########", "####......"}},
    {"\x1b[1;1H\x1b[L", {"##########", "ab........"}},
    {"\x1b[1;1H\x1b[M", {"..........", "##########"}},
    {"\x1b[S", {"..........", "##########"}},
    {"\x1b[T", {"##########", "ab........"}},
    {"\x1b[2;1H\n", {"..........", "##########"}},
};

// Unlike the full screen above, most cells here were not written to, and they must keep the
// default pen until an operation blanks them. With "ab" and the cursor on column 5, inserting
// three cells gives "ab..###...": the gap before the cursor stays plain although the inserted
// cells are coloured.
TEST(ScreenModelErase, BlankCellsPastTheTextTakeTheBackground) {
    for (const FillCase& c : fill_cases) {
        SCOPED_TRACE(c.op);
        const ScreenModel m = fed(std::string("ab\x1b[44m") + c.op, {10, 2});
        for (int row = 0; row < 2; ++row) {
            std::string cells;
            for (int column = 0; column < 10; ++column) {
                const vt::Cell cell = m.cell(column, row);
                // Narrowing to char is fine because the text put on this screen is just "ab".
                if (cell.character != vt::erased) cells += static_cast<char>(cell.character);
                else cells += cell.pen == Pen{} ? '.' : cell.pen == Pen{.background = Colour::palette16(4)} ? '#' : '?';
            }
            EXPECT_EQ(cells, c.rows[row]) << "row " << row;
        }
    }
}

struct WideEditCase {
    const char* fill;
    const char* op;
    // The text alone hides trailing blanks and cannot tell a lone half from a space, so a case
    // gives the widths too. Together they fix where the characters stand and show that no 2 or 0
    // is left without its partner.
    const char* text;
    const char* widths;
};

// 漢 and 字 are wide: in "a漢b字c" they take columns 1-2 and 4-5.
constexpr WideEditCase wide_edit_cases[] = {
    {"a漢b字c", "\x1b[3G\x1b[K", "a", "1111111111"},          // from the right half
    {"a漢b字c", "\x1b[2G\x1b[K", "a", "1111111111"},
    {"a漢b字c", "\x1b[2G\x1b[1K", "   b字c", "1111201111"},   // through the left half
    {"a漢b字c", "\x1b[3G\x1b[X", "a  b字c", "1111201111"},
    {"a漢b字c", "\x1b[5G\x1b[2X", "a漢b  c", "1201111111"},    // the whole of 字
    {"a漢b字c", "\x1b[3G\x1b[@", "a   b字c", "1111120111"},  // the insertion splits 漢
    {"a漢b字c", "\x1b[2G\x1b[@", "a 漢b字c", "1120120111"},
    {"a漢b字c", "\x1b[3G\x1b[P", "a b字c", "1112011111"},
    {"a漢b字c", "\x1b[2G\x1b[2P", "ab字c", "1120111111"},
    {"a漢b字c", "\x1b[G\x1b[2P", " b字c", "1120111111"},
    {"abcdefgh漢", "\x1b[G\x1b[@", " abcdefgh", "1111111111"},  // pushed past the edge
    {"abcdefg漢", "\x1b[G\x1b[2P", "cdefg漢", "1111120111"},
    {"a漢b字c", "\x1b[2G\x1b[2K", "", "1111111111"},
};

// Trace of an insertion at the right half of 漢 in "a漢b字c": the split leaves column 1 blank, the
// new cell is column 2, and the old right half moves to column 3 as a blank. That makes "a   b字c"
// with widths 1111120111. Moving cells without mending both sides of the cut would leave a 2 or a
// 0 alone.
TEST(ScreenModelErase, WideCharacterCutInHalfIsBlankedWhole) {
    for (const WideEditCase& c : wide_edit_cases) {
        SCOPED_TRACE(std::string(c.fill) + " then " + c.op);
        const ScreenModel m = fed(std::string(c.fill) + c.op, {10, 2});
        EXPECT_EQ(row_text(m, 0), c.text);
        EXPECT_EQ(row_widths(m, 0), c.widths);
    }
}

// ---- Scroll regions ----

struct RegionCase {
    const char* op;
    const char* screen;
    // Zero-based and inclusive at both ends, whereas the sequences count from one: 2;4r must be
    // reported as {1, 3}.
    vt::ScrollRegion region;
};

// On a 10x6 screen of rows "0" to "5".
constexpr RegionCase region_cases[] = {
    {"\x1b[2;4r\x1b[4;1H\n", "0|2|3||4|5", {1, 3}},   // LF at the region's bottom
    {"\x1b[2;4r\x1b[2;1H\x1bM", "0||1|2|4|5", {1, 3}},  // RI at its top
    {"\x1b[2;4r\x1b[2S", "0|3|||4|5", {1, 3}},
    {"\x1b[2;4r\x1b[9S", "0||||4|5", {1, 3}},
    {"\x1b[2;4r\x1b[2T", "0|||1|4|5", {1, 3}},
    {"\x1b[2;4r\x1b[3;1H\x1b[L", "0|1||2|4|5", {1, 3}},
    {"\x1b[2;4r\x1b[3;1H\x1b[M", "0|1|3||4|5", {1, 3}},
    {"\x1b[2;4r\x1b[5;1H\x1b[L", "0|1|2|3|4|5", {1, 3}},  // below the region: nothing
    {"\x1b[2;4r\x1b[1;1H\x1b[M", "0|1|2|3|4|5", {1, 3}},  // above it: nothing
    {"\x1b[2;4r\x1b[6;1H\nX", "0|1|2|3|4|X", {1, 3}},   // LF at the screen's bottom, below the region
    {"\x1b[2;4r\x1b[?6h\x1b[1;1HX", "0|X|2|3|4|5", {1, 3}},
    {"\x1b[2;4r\x1b[?6h\x1b[9;3HX", "0|1|2|3 X|4|5", {1, 3}},  // clamped to the region
    {"\x1b[3;5H\x1b[2;4rX", "X|1|2|3|4|5", {1, 3}},           // DECSTBM homes the cursor
    {"\x1b[?6h\x1b[2;4rX", "0|X|2|3|4|5", {1, 3}},            // to the region's top in origin mode
    {"\x1b[2;99r\x1b[6;1H\nX", "0|2|3|4|5|X", {1, 5}},
    {"\x1b[4;2r\x1b[6;1H\nX", "1|2|3|4|5|X", {0, 5}},
};

// The rows hold their own numbers, so the result shows directly which line moved where. An edit
// inside rows 1 to 3 must leave 0, 4 and 5 in place, even when the count is larger than the
// region, as with 9S. A bottom of 99 is cut to the last row, and 4;2 with top below bottom leaves
// the region as it was.
TEST(ScreenModelScrollRegion, ScrollsOnlyTheRegion) {
    for (const RegionCase& c : region_cases) {
        SCOPED_TRACE(c.op);
        const ScreenModel m = fed(std::string("0\r\n1\r\n2\r\n3\r\n4\r\n5") + c.op, {10, 6});
        EXPECT_EQ(screen_text(m), c.screen);
        EXPECT_EQ(m.scroll_region(), c.region);
    }
}

// ---- Wrapping ----

struct WrapCase {
    std::string bytes;
    // Usually 0. The scrolling case uses 22: text written on row 23 moves up one row when the next
    // character wraps, so the full line is then on row 22 and the 'b' on row 23.
    int top;  // the first of the two rows checked
    std::string first;
    std::string second;
    Cursor cursor;
    bool wrapped;  // line(top)
};

// Writing the 80th character leaves the cursor on column 79 with pending_wrap set; the line break
// happens when the next character arrives, and that is when the line is marked as wrapped. CR or a
// cursor move cancels the wait. With autowrap off "bcdef" keeps overwriting column 79 with no wait
// recorded, so the 'g' after ?7h lands there too.
TEST(ScreenModelWrap, WaitsAtTheLastColumnThenWraps) {
    auto as = [](int n) { return std::string(static_cast<std::size_t>(n), 'a'); };
    const WrapCase cases[] = {
        {as(80), 0, as(80), "", {79, 0, true}, false},
        {as(80) + "b", 0, as(80), "b", {1, 1, false}, true},
        {as(160) + "c", 1, as(80), "c", {1, 2, false}, true},
        {as(80) + "\rx", 0, "x" + as(79), "", {1, 0, false}, false},
        {as(80) + "\x1b[5;5H", 0, as(80), "", {4, 4, false}, false},
        {as(80) + "\x1b[1;80Hx", 0, as(79) + "x", "", {79, 0, true}, false},
        {"\x1b[24;1H" + as(80) + "b", 22, as(80), "b", {1, 23, false}, true},  // scrolls
        {"\x1b[?7l" + as(79) + "bcdef\x1b[?7hg", 0, as(79) + "g", "", {79, 0, true}, false},
        {as(79) + "漢", 0, as(79), "漢", {2, 1, false}, true},
        {as(78) + "漢", 0, as(78) + "漢", "", {79, 0, true}, false},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.bytes);
        const ScreenModel m = fed(c.bytes);
        EXPECT_EQ(row_text(m, c.top), c.first);
        EXPECT_EQ(row_text(m, c.top + 1), c.second);
        EXPECT_EQ(m.cursor(), c.cursor);
        // The flag belongs to the line that overflowed and tells a soft wrap from a line ended on
        // purpose. It is also set when 漢 meets one free column: the character goes to the next row
        // whole and the last column stays blank.
        EXPECT_EQ(m.line(c.top).wrapped, c.wrapped);
    }
}

// Terminals differ on the column (xterm steps back from it, tmux stays on it), not on
// the wait's end: what follows stays on the line.
TEST(ScreenModelWrap, BackspaceEndsTheWait) {
    // The column after the backspace is not asserted, since either answer is accepted. What is
    // asserted is that an 'x' written next does not reach row 1, as it would if the wait had
    // survived.
    ScreenModel m = fed(std::string(80, 'a') + "\b");
    EXPECT_FALSE(m.cursor().pending_wrap);
    EXPECT_EQ(m.cursor().row, 0);
    m.feed("x");
    EXPECT_EQ(row_text(m, 1), "");
    EXPECT_EQ(m.cursor().row, 0);
    EXPECT_FALSE(m.line(0).wrapped);
}

// ---- Wide and combining characters ----

struct WideCase {
    const char* bytes;
    const char* text;
    // Shows what the text cannot: a mark adds no cell, so "e" with its accent is one 1, and a wide
    // character is a 20 pair.
    const char* widths;
    Cursor cursor;
};

// A mark attaches to the cell before the cursor, and while a wrap is pending to the cell on the
// last column, without ending the wait. Writing 漢 at column 1 over "漢字" hits the right half of one
// and the left half of the other, so columns 0 and 3 are blanked and the widths become 1201111111.
constexpr WideCase wide_cases[] = {
    {"漢", "漢", "2011111111", {2, 0, false}},
    {"😀x", "😀x", "2011111111", {3, 0, false}},
    {"e\xcc\x81", "e\xcc\x81", "1111111111", {1, 0, false}},
    {"e\xcc\x81\xcc\x82\xcc\x83", "e\xcc\x81\xcc\x82", "1111111111", {1, 0, false}},  // two marks kept
    {"漢\xcc\x81x", "漢\xcc\x81x", "2011111111", {3, 0, false}},
    {"abcdefghij\xcc\x81", "abcdefghij\xcc\x81", "1111111111", {9, 0, true}},  // onto the waiting column
    {"漢\rx", "x", "1111111111", {1, 0, false}},
    {"漢\x1b[2Gx", " x", "1111111111", {2, 0, false}},
    {"漢字\x1b[2G漢", " 漢", "1201111111", {3, 0, false}},
    {"a漢\x1b[2Gb", "ab", "1111111111", {2, 0, false}},
};

// The cursor is compared in full, including pending_wrap, because the advance must be two columns
// for a wide character and none for a mark.
TEST(ScreenModelWide, WideCharactersTakeTwoCellsAndMarksJoinTheCellBefore) {
    for (const WideCase& c : wide_cases) {
        SCOPED_TRACE(c.bytes);
        const ScreenModel m = fed(c.bytes, {10, 2});
        EXPECT_EQ(row_text(m, 0), c.text);
        EXPECT_EQ(row_widths(m, 0), c.widths);
        EXPECT_EQ(m.cursor(), c.cursor);
    }
}

struct LostHalfCase {
    const char* bytes;
    int column;  // of the half left behind
};

// A wide character written over in part, with a full pen (colour, background,
// reverse): the half left behind is erased plain, as terminals blank it.
constexpr LostHalfCase lost_half_cases[] = {
    {"\x1b[31;44;7m漢\x1b[2Gx", 0},                 // text over the right half
    {"\x1b[31;44;7m漢\x1b[Gx", 1},                  // over the left half
    {"\x1b[31;44;7m漢\x1b[2G字", 0},                // a wide character over the right half
    {"\x1b[?7l\x1b[31;44;7m\x1b[9G漢 ", 8},         // no autowrap: text onto the last column
    {"\x1b#6\x1b[?7l\x1b[31;44;7m\x1b[4G漢 ", 3},  // the same on a double-width line's half
};

// Here the surviving half gets the default pen, in contrast to the erase operations, whose blanks
// take the current background. The two cases without autowrap make the space fall on the column 漢
// already ends in: column 9 on a plain line, column 4 on a double-width line, which has 5 usable
// columns out of 10.
TEST(ScreenModelWide, HalfLeftBehindIsErasedWithNoPen) {
    for (const LostHalfCase& c : lost_half_cases) {
        SCOPED_TRACE(c.bytes);
        const ScreenModel m = fed(c.bytes, {10, 2});
        const vt::Cell cell = m.cell(c.column, 0);
        EXPECT_EQ(cell.character, vt::erased);
        EXPECT_EQ(cell.width, 1);
        EXPECT_EQ(cell.pen, Pen{});
        expect_sane(m);
    }
}

// ---- Character sets ----

struct CharsetCase {
    const char* bytes;
    const char* text;
    const char* sources;  // each cell's `source` where it is line drawing, '.' elsewhere
};

// ESC ( 0 designates line drawing into G0, and ) * + do so for G1, G2 and G3. SO and SI choose
// between G1 and G0 for what follows, while SS2 and SS3 apply to one character. Designating a set
// does not select it, which is why ESC ( 0 followed by SO prints a plain 'q'.
constexpr CharsetCase charset_cases[] = {
    {"\x1b(0lqqk", "┌──┐", "lqqk"},
    {"\x1b(0jmntuvwx", "┘└┼├┤┴┬│", "jmntuvwx"},
    {"\x1b(0`afg~", "◆▒°±·", "`afg~"},
    {"\x1b(0AZ", "AZ", ".."},  // only 60h..7Eh are drawing
    {"\x1b(0x\x1b(Bx", "│x", "x."},
    {"\x1b)0a\x0eq\x0fq", "a─q", ".q."},
    {"\x1b(0\x0eq", "q", "."},  // SO selects G1, still ASCII
    {"\x1b)0\x0e\x1b(Bq", "─", "q"},  // designating G0 leaves G1 in GL
    {"\x1b*0\x1bNqq", "─q", "q."},  // SS2: one character from G2
    {"\x1b+0\x1bOqq", "─q", "q."},  // SS3: from G3
    {"\x1b(0\x1bNq", "q", "."},     // G2 is still ASCII
    {"\x1b(0q\x1b[2b", "───", "qqq"},
};

TEST(ScreenModelCharsets, LineDrawingKeepsTheByteWritten) {
    for (const CharsetCase& c : charset_cases) {
        SCOPED_TRACE(c.bytes);
        const ScreenModel m = fed(c.bytes, {20, 2});
        EXPECT_EQ(row_text(m, 0), c.text);
        std::string sources;
        // The length of the expected string decides how many cells are looked at. A cell
        // contributes the byte written when it is marked as line drawing, so the 'A' in "AZ" under
        // the drawing set must come out as '.', not as a drawing cell.
        for (int column = 0; column < static_cast<int>(std::string_view(c.sources).size()); ++column) {
            const vt::Cell cell = m.cell(column, 0);
            sources += cell.dec_graphics ? static_cast<char>(cell.source) : '.';
        }
        EXPECT_EQ(sources, c.sources);
    }
}

TEST(ScreenModelCharsets, DesignationsAndShiftsAreKept) {
    const ScreenModel m = fed("\x1b)0\x1b*0\x0e");
    // The four letters are G0 to G3, then comes the index of the set in use and then the pending
    // single shift. Here G1 and G2 were designated and SO selected G1, with no shift waiting.
    EXPECT_EQ(m.charsets(), (vt::Charsets{{'B', '0', '0', 'B'}, 1, 0}));
    const ScreenModel shifted = fed("\x1b+0\x1bO");
    // SS3 has been received but no character has used it up, so the shift to G3 must still be
    // recorded.
    EXPECT_EQ(shifted.charsets().single_shift, 3);
    const ScreenModel back = fed("\x1b(0\x1b(B");
    EXPECT_EQ(back.charsets(), vt::Charsets{});
}

struct RepeatCase {
    const char* bytes;
    Size size;
    const char* screen;
    Cursor cursor;
};

// A count of n adds n characters to the one already written. On five columns "ab" with 12 repeats
// is one 'a' and thirteen 'b', filling rows of 5, 5 and 4. Of three 漢 the third would need columns
// 4 and 5, so it wraps and leaves column 4 blank.
constexpr RepeatCase repeat_cases[] = {
    {"a\x1b[3b", {10, 2}, "aaaa|", {4, 0, false}},
    {"a\x1b[b", {10, 2}, "aa|", {2, 0, false}},
    {"\x1b[3bx", {10, 2}, "x|", {1, 0, false}},                // nothing written yet
    {"漢\x1b[2b", {5, 2}, "漢漢|漢", {2, 1, false}},            // the third does not fit
    {"ab\x1b[12b", {5, 3}, "abbbb|bbbbb|bbbb", {4, 2, false}},
};

// Repeating goes through the same wrapping as ordinary text, so the cursor is checked as well as
// the cells.
TEST(ScreenModelRepeat, RepeatsTheLastCharacterAsIfWritten) {
    for (const RepeatCase& c : repeat_cases) {
        SCOPED_TRACE(c.bytes);
        const ScreenModel m = fed(c.bytes, c.size);
        EXPECT_EQ(screen_text(m), c.screen);
        EXPECT_EQ(m.cursor(), c.cursor);
    }
}

// 10001 characters on 7 columns: 1428 full lines, then 5.
TEST(ScreenModelRepeat, HugeCountStaysOnTheScreen) {
    // The count is far larger than the 21 cells of the screen, so most of the repeated characters
    // scroll away. What stays is the last two full lines and the remainder of five, with the
    // cursor after it.
    const ScreenModel m = fed("a\x1b[10000b", {7, 3});
    EXPECT_EQ(screen_text(m), "aaaaaaa|aaaaaaa|aaaaa");
    EXPECT_EQ(m.cursor(), (Cursor{5, 2, false}));
    EXPECT_EQ(m.last_character(), U'a');
    expect_sane(m);
}

struct TabCase {
    const char* bytes;
    int column;  // of the 'x' written last
};

// Default stops are 8 columns apart: one tab reaches 8, and from column 29 one step back reaches
// 24 and two reach 16. With the stop at 8 cleared, a tab from the margin goes on to 16. Without a
// stop ahead the cursor halts at the last column, 79, and without one behind at column 0.
constexpr TabCase tab_cases[] = {
    {"\tx", 8},
    {"\t\tx", 16},
    {"\x1b[3Ix", 24},
    {"\x1b[30G\x1b[Zx", 24},
    {"\x1b[30G\x1b[2Zx", 16},
    {"\x1b[5G\x1bH\r\tx", 4},          // HTS
    {"\x1b[9G\x1b[g\r\tx", 16},        // TBC 0 clears the stop under the cursor
    {"\x1b[9G\x1b[0g\x1b[3G\x1b[Ix", 16},
    {"\x1b[3g\tx", 79},                // TBC 3: no stops, to the last column
    {"\x1b[3g\x1b[30G\x1b[Zx", 0},
    {"\x1b[3g\x1b[5G\x1bH\r\t\tx", 79},
    {"\x1b[79G\t\tx", 79},
};

// Tabs move the cursor and write nothing, so the skipped cells stay erased and show as spaces. The
// number of spaces before the 'x' is therefore the column that was reached.
TEST(ScreenModelTabs, MoveToTheStops) {
    for (const TabCase& c : tab_cases) {
        SCOPED_TRACE(c.bytes);
        const ScreenModel m = fed(c.bytes);
        EXPECT_EQ(row_text(m, 0), std::string(static_cast<std::size_t>(c.column), ' ') + "x");
    }
}

// ---- Strings, and what is pending ----

struct StringCase {
    const char* bytes;
    const char* text;
};

// Literals such as "\x07" "cd" are split on purpose: a hex escape takes as many hex digits as
// follow, so joined they would form one escape, \x07cd. Keep the split where the next character is
// 0-9 or a-f.
constexpr StringCase string_cases[] = {
    {"\x1b]0;title\x07x", "x"},
    {"\x1b]2;title\x1b\\x", "x"},
    {"\x1bP1$r0m\x1b\\x", "x"},
    {"\x1bPq#0;2;0;0;0#0~~\x1b\\x", "x"},
    {"\x1bPab\x07" "cd\x1b\\x", "x"},  // BEL does not end a DCS
    {"\x1b_app\x07" "cmd\x1b\\x", "x"},
    {"\x1b^pm\x1b\\x", "x"},
    {"\x1bXsos\x1b\\x", "x"},
    {"\x1b]0;ti\x18x", "x"},           // CAN ends the string, and prints nothing
    {"\x1bP1$rab\x18x", "x"},
    {"\x1b_ab\x1ax", "x"},
    {"a\x1b[1\x1a" "b", "ab"},        // SUB ends the sequence unapplied
    {"\x1b[1;31\x18x", "x"},
    {"\x1b(\x18x", "x"},
};

// The 'x' after the string shows where normal text resumes. Pen and character sets must be
// untouched, which matters for the cancelled cases: 1;31 ended by CAN must not colour the 'x', and
// ESC ( ended by CAN must not designate a set.
TEST(ScreenModelStrings, AreReadToTheirEndAndPrintNothing) {
    for (const StringCase& c : string_cases) {
        SCOPED_TRACE(c.bytes);
        const ScreenModel m = fed(c.bytes);
        EXPECT_EQ(row_text(m, 0), c.text);
        EXPECT_TRUE(m.at_ground());
        expect_pen(m.cell(0, 0), {});
        EXPECT_EQ(m.charsets(), vt::Charsets{});
    }
}

TEST(ScreenModelStrings, HyperlinksMarkTheCellsBetweenThem) {
    const ScreenModel m =
        fed("\x1b]8;id=7;http://a.example/\x1b\\ab\x1b]8;;\x1b\\" "c\x1b]8;;file:///x\x07" "d\x1b]8;;http://b\x1b\\e");
    // Link numbers are compared with one another and with 0, not with fixed values, so the model
    // is free to number its links as it likes.
    const auto a = m.cell(0, 0).pen.link;
    ASSERT_NE(a, 0);
    EXPECT_EQ(m.cell(1, 0).pen.link, a);
    EXPECT_EQ(m.link(a).parameters, "id=7");
    EXPECT_EQ(m.link(a).uri, "http://a.example/");
    EXPECT_EQ(m.cell(2, 0).pen.link, 0);
    const auto d = m.cell(3, 0).pen.link;
    ASSERT_NE(d, 0);
    // The second link has its own number although the first was closed before it opened. It also
    // ends with BEL where the first ends with ESC backslash, so both terminators are covered.
    EXPECT_NE(d, a);
    EXPECT_EQ(m.link(d).parameters, "");
    EXPECT_EQ(m.link(d).uri, "file:///x");
    const auto e = m.cell(4, 0).pen.link;
    EXPECT_EQ(m.link(e).uri, "http://b");
    EXPECT_EQ(m.pen().link, e);
    EXPECT_EQ(m.link(0).uri, "");
    EXPECT_EQ(row_text(m, 0), "abcde");
}

struct PendingCase {
    const char* bytes;
    vt::ParserState state;
    // Holds the bytes of the unfinished sequence, without text before it: "ab" followed by ESC [ 3
    // leaves just the sequence. It is empty at ground.
    const char* prefix;
};

using enum vt::ParserState;

constexpr PendingCase pending_cases[] = {
    {"ab\x1b[3", CsiParam, "\x1b[3"},
    {"\x1b]0;ti", OscString, "\x1b]0;ti"},
    {"\xe6\xbc", Utf8, "\xe6\xbc"},
    {"x\x1b", Escape, "\x1b"},
    {"\x1b(", EscapeIntermediate, "\x1b("},
    {"\x1b[", CsiEntry, "\x1b["},
    {"\x1b[?25", CsiParam, "\x1b[?25"},
    {"\x1b[1 ", CsiIntermediate, "\x1b[1 "},
    {"\x1b[1<", CsiIgnore, "\x1b[1<"},
    {"ab\x1b[1\r2", CsiParam, "\x1b[12"},  // the CR acted: not part of the sequence
    {"\x1b[1\b;2", CsiParam, "\x1b[1;2"},
    {"\x1bP1$rab", DcsPassthrough, "\x1bP1$rab"},
    {"\x1b_ab", SosPmApcString, "\x1b_ab"},
    {"\x1b]0;t\x1b", OscString, "\x1b]0;t\x1b"},
    {"ab\x1b[3m", Ground, ""},
    {"\x1b[3\x18", Ground, ""},
    {"\x1b]0;t\x07", Ground, ""},
};

// Sequences this short fit within the kept prefix, so `whole` must be true. The last check ties
// at_ground() to the state, so the two ways of asking cannot disagree.
TEST(ScreenModelPending, NamesTheStateAndHoldsTheBytesSoFar) {
    for (const PendingCase& c : pending_cases) {
        SCOPED_TRACE(c.bytes);
        const ScreenModel m = fed(c.bytes);
        const vt::Pending p = m.pending();
        EXPECT_EQ(p.state, c.state);
        EXPECT_EQ(std::string(p.prefix.begin(), p.prefix.end()), c.prefix);
        EXPECT_TRUE(p.whole);
        EXPECT_EQ(m.at_ground(), c.state == Ground);
    }
}

// CR takes the cursor from column 2 to 0 at once, while the parser stays in the sequence and joins
// the digits 1 and 2 to 12. The final C then moves right by 12 from column 0. Had CR ended the
// sequence, "2C" would have been printed.
TEST(ScreenModelPending, ControlInsideASequenceActsAtOnce) {
    ScreenModel m = fed("ab\x1b[1\r2");
    EXPECT_EQ(m.cursor().column, 0);
    m.feed("C");
    EXPECT_EQ(m.cursor().column, 12);
}

struct SplitStatesCase {
    const char* bytes;
    const char* states;  // the state after each byte, one letter each (see state_letter)
};

// Turns a state into one letter so a table row lines up with its bytes. The letters are indexed by
// the enumerator's number, so they must follow the order of ParserState, one letter for each of
// its values. Inserting a state needs a letter at the same place; a value past the string would
// read out of bounds.
char state_letter(vt::ParserState s) {
    constexpr const char* letters = "GUEICPiXDdnpxOS";
    return letters[static_cast<int>(s)];
}

// An ESC inside a string keeps the string's state, as it may begin the terminator: in the OSC 8
// case the seventh byte is ESC and still 'O', and the backslash brings 'G'. For 漢 the first two
// bytes give 'U' and the third completes it.
constexpr SplitStatesCase split_states_cases[] = {
    {"a\x1b[31;1mb", "GECPPPPGG"},
    {"\x1b]0;t\xc3\xad\x07", "EOOOOOOG"},
    {"\x1b]8;;u\x1b\\", "EOOOOOOG"},
    {"\xe6\xbc\xa2\xf0\x9f\x98\x80", "UUGUUUG"},
    {"\x1bP1$r0m\x1b\\", "EDdnppppG"},
    {"\x1b(0q", "EIGG"},
    {"\x1b[?1049h", "ECPPPPPG"},
    {"\x1b[2 q", "ECPiG"},
    {"\x1b_x\x1b\\", "ESSSG"},
    {"\x1b^x\x1b\\", "ESSSG"},
    {"\x1b#8a", "EIGG"},
    {"\x1bMa\x1b[", "EGGEC"},
    {"\x1b[1<m", "ECPXG"},
};

// Fed up to each byte: the state named, the bytes since the last ground as the prefix.
TEST(ScreenModelPending, AtEverySplitPoint) {
    for (const SplitStatesCase& c : split_states_cases) {
        const std::string_view bytes = c.bytes;
        // The loop indexes the letters by byte position, so a row of the wrong length would be
        // read out of range or go partly unchecked. ASSERT ends the test before that happens.
        ASSERT_EQ(bytes.size(), std::string_view(c.states).size()) << c.bytes;
        std::size_t start = 0;
        ScreenModel by_byte({80, 24});
        for (std::size_t k = 1; k <= bytes.size(); ++k) {
            SCOPED_TRACE(testing::Message() << c.bytes << " fed to byte " << k);
            const bool ground = c.states[k - 1] == 'G';
            // `start` is the first byte after the last return to ground. In "a", ESC, "[31;1mb",
            // the 'a' ends at ground and sets it to 1, so at byte 4 the expected prefix is
            // substr(1, 3), which is ESC [ 3.
            const std::string prefix(ground ? "" : bytes.substr(start, k - start));
            by_byte.feed(bytes.substr(k - 1, 1));
            // Compares a model given the bytes in one call with one given them singly. The braced
            // list copies by_byte, so the checks work on a copy and the original goes on with the
            // next byte.
            for (const ScreenModel& m : {fed(bytes.substr(0, k)), by_byte}) {
                const vt::Pending p = m.pending();
                EXPECT_EQ(state_letter(p.state), c.states[k - 1]);
                EXPECT_EQ(m.at_ground(), ground);
                EXPECT_EQ(std::string(p.prefix.begin(), p.prefix.end()), prefix);
            }
            // Done after the checks, because the byte that completes a sequence still belongs to
            // it.
            if (ground) start = k;
        }
    }
}

// A string with no end must not make the model grow without limit. After 2 MiB the stored prefix
// stays within Parser::max_prefix and `whole` turns false to say that bytes were left out.
TEST(ScreenModelPending, LongStringsAreKeptBounded) {
    const std::string fill(64 * 1024, 'a');
    for (const char* opening : {"\x1b]0;", "\x1bP1$r", "\x1b_"}) {
        SCOPED_TRACE(opening);
        ScreenModel m({80, 24});
        m.feed(opening);
        for (int i = 0; i < 32; ++i) m.feed(fill);  // 2 MiB
        const vt::Pending p = m.pending();
        EXPECT_TRUE(vt::in_string(p.state));
        EXPECT_FALSE(p.whole);
        EXPECT_LE(p.prefix.size(), vt::Parser::max_prefix);
        // What is kept starts with the opening, so a reader of the prefix can still tell what kind
        // of string is in progress.
        EXPECT_EQ(std::string(p.prefix.begin(), p.prefix.begin() + static_cast<long>(std::string_view(opening).size())),
                  opening);
        m.feed("\x1b\\after");
        EXPECT_TRUE(m.at_ground());
        EXPECT_TRUE(m.pending().whole);
        // The terminator must be recognised although the string outgrew its buffer. The first
        // cells then hold the text after it, which also shows that none of the filler was printed.
        EXPECT_EQ(screen_text(m).substr(0, 5), "after");
        m.feed("\x1b[3");  // the next sequence is kept whole again
        EXPECT_TRUE(m.pending().whole);
        EXPECT_EQ(std::string(m.pending().prefix.begin(), m.pending().prefix.end()), "\x1b[3");
    }
}

// ---- Any split of the stream ----

const char* const split_inputs[] = {
    "\x1b[?1049h\x1b[H\x1b[2J\x1b[1;24r\x1b[38;5;208;1mfile.c\x1b[m\x1b[24;1H\x1b[7m-- INSERT --\x1b[27m\x1b[2;1H~\r\n~",
    "\x1b[1;38:2::10:20:30;48;2;1;2;3mrgb\x1b[4:3;58;5;9mcurly\x1b[0m plain",
    "漢字\xcc\x81 e\xcc\x81 😀 \xe6\xbc\xa2\xe6",
    "\x1b]8;id=1;http://x\x1b\\link\x1b]8;;\x1b\\ \x1b]0;title\x07\x1bP1$r0m\x1b\\done",
    "\x1b(0lqqk\x1b(B\x1b)0\x0eqx\x0f\x1b*0\x1bNq\r\n\x1b[3g\x1b[5G\x1bH\r\tT\x1b[2b",
    "\x1b[3;5r\x1b[5;1H\n\n\x1bM\x1b[2S\x1b[T\x1b[L\x1b[2M\x1b[r\x1b[?6h\x1b[2;2Hx\x1b[?6l",
    "\x80\xc3(\xe0\x80\xaf\xed\xa0\x80\xf5\xff\xe9\n\xcdi\xc3",
    "\x1b[?1;2004;1004h\x1b=\x1b[4 q\x1b[4h\x1b[20hab\r\x1b[?25l\x1b" "7\x1b[10;10H\x1b" "8\x1b[!p",
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\xcc\x81" "b\x1b[1;1H\x1b#6\x1b#8",
    "\x1b[31\x18x\x1b]0;a\x1a" "b\x1b[1;2\x1b[4mc\x1b_x\x07y\x1b\\d\x1b",
    "\x1b[42m\x1bNq=\x1b[@",
    // Text with invalid bytes, controls that change nothing, narrow, C1, wide,
    // joining and broken characters among it; then the same past a row's end.
    "a\x01" "b\x80" "c\xc3\xa9" "d\xc2\x85" "e\x7f\xe2\x94\x80" "f\xe6\xbc\xa2g\xe2\x80\x8dh\xcc\x81\xe0\x80i\xf0\x9f\x98\x80j\xed\xa0k\x00",
    "\x1b[?7l\x1b[75G\xc3\xa9\xc3\xa9\x80\x80\xc3\xa9xyz\xe6\xbc\xa2\x80\x1b[?7h\x1b[2;78H\x80\xc3\xa9\x81\x82\xc4\x80z",
    // Control sequences with a private marker, intermediates, a control inside, malformed.
    "\x1b[>4;1m\x1b[1 q\x1b[2$pX\x1b[1;2\"pY\x1b[3\x08;4HZ\x1b[?1;<5hW\x1b[ 1;2mV\x1b[?25;1049h\x1b[12;5H@\x1b[?1049l",
};

// The division of the input into feed calls must not matter, as a read from a terminal may end at
// an arbitrary byte. One feed of the whole input gives the reference, and the full snapshot is
// compared, since a lost pen or half-read sequence need not show in the text.
TEST(ScreenModelSplits, AnySplitLeavesTheSameScreen) {
    for (const char* input : split_inputs) {
        SCOPED_TRACE(input);
        const std::string_view bytes = input;
        const ScreenModel whole = fed(bytes);
        const Snapshot expected = snapshot(whole);

        ScreenModel by_byte({80, 24});
        for (char b : bytes) by_byte.feed(std::string_view(&b, 1));
        // Compared first as plain text because that is easier to read in a failure than the list
        // of differing fields on the next line.
        EXPECT_EQ(screen_text(by_byte), screen_text(whole));
        EXPECT_EQ(differences(snapshot(by_byte), expected), "") << "fed byte by byte";

        // Starts at 1 and stops before the full size, so both parts hold at least one byte. This
        // puts one boundary at each possible place, including within a UTF-8 character.
        for (std::size_t k = 1; k < bytes.size(); ++k) {
            ScreenModel two({80, 24});
            two.feed(bytes.substr(0, k));
            two.feed(bytes.substr(k));
            EXPECT_EQ(differences(snapshot(two), expected), "") << "split at " << k;
        }

        // The fixed seed makes a failure repeatable with the same library. The generator lives
        // outside the loop, so the eight runs draw different pieces; these put several boundaries
        // into one sequence, which the two-part split cannot.
        std::mt19937 random(7);
        for (int run = 0; run < 8; ++run) {
            ScreenModel pieces({80, 24});
            std::size_t at = 0;
            while (at < bytes.size()) {
                const std::size_t n = std::uniform_int_distribution<std::size_t>(1, 9)(random);
                // substr cuts the count at the end of the input, so a draw larger than what is
                // left is fine; `at` then passes the size and ends the loop.
                pieces.feed(bytes.substr(at, n));
                at += n;
            }
            EXPECT_EQ(differences(snapshot(pieces), expected), "") << "random pieces, run " << run;
        }
    }
}

// ---- Modes ----

struct ModeCase {
    const char* bytes;
    Modes modes;
};

// Mouse modes share one value: 1002 replaces 1000, and resetting 1002 gives none, not 1000 again.
// Numbers with '?' are separate from those without, so 4h turns on insert while ?4h does nothing
// here. An unknown 9999 is skipped without losing the 4 in the same sequence.
const ModeCase mode_cases[] = {
    {"\x1b[?1h", {.cursor_keys = true}},
    {"\x1b[?1h\x1b[?1l", {}},
    {"\x1b=", {.keypad = true}},
    {"\x1b=\x1b>", {}},
    {"\x1b[?2004h", {.bracketed_paste = true}},
    {"\x1b[?1004h", {.focus_reports = true}},
    {"\x1b[?2026h", {.synchronized_update = true}},
    {"\x1b[?1000h", {.mouse = 1000}},
    {"\x1b[?1000h\x1b[?1002h", {.mouse = 1002}},
    {"\x1b[?1003h\x1b[?1006h", {.mouse = 1003, .mouse_encoding = 1006}},
    {"\x1b[?1000h\x1b[?1002h\x1b[?1002l", {}},
    {"\x1b[?1006h\x1b[?1006l", {}},
    {"\x1b[?25l", {.cursor_visible = false}},
    {"\x1b[?5h", {.reverse_screen = true}},
    {"\x1b[4 q", {.cursor_shape = 4}},
    {"\x1b[4 q\x1b[ q", {}},
    {"\x1b[4h", {.insert = true}},
    {"\x1b[20h", {.new_line = true}},
    {"\x1b[?7l", {.autowrap = false}},
    {"\x1b[?6h", {.origin = true}},
    {"\x1b[?1;2004h", {.cursor_keys = true, .bracketed_paste = true}},
    {"\x1b[?1;2004h\x1b[?2004;1l", {}},
    {"\x1b[?1;5;25;1004h\x1b[?5;25l", {.cursor_visible = false, .cursor_keys = true, .focus_reports = true}},
    {"\x1b[1h\x1b[?4h\x1b[?20h\x1b[2004h", {}},  // private and ANSI numbers are apart
    {"\x1b[?9999h\x1b[4;9999h", {.insert = true}},
};

TEST(ScreenModelModes, SetAndResetEachMode) {
    for (const ModeCase& c : mode_cases) {
        SCOPED_TRACE(c.bytes);
        // Compares the whole Modes value, so a case also fails when a sequence changes a mode it
        // does not name.
        EXPECT_EQ(fed(c.bytes).modes(), c.modes);
    }
}

struct AlternateCase {
    int mode;
    bool restores_cursor;
};

// 1049 saves the cursor on entry and restores it on exit, while the other two leave it where the
// alternate screen had it. That difference is the one the test allows between the modes.
constexpr AlternateCase alternate_cases[] = {{1049, true}, {1047, false}, {47, false}};

TEST(ScreenModelModes, AlternateScreenLeavesTheNormalOneUntouched) {
    for (const AlternateCase& c : alternate_cases) {
        SCOPED_TRACE(c.mode);
        const std::string on = "\x1b[?" + std::to_string(c.mode) + "h";
        const std::string off = "\x1b[?" + std::to_string(c.mode) + "l";
        ScreenModel m = fed("\x1b[2;3Habc");
        m.feed(on);
        EXPECT_TRUE(m.alternate_screen());
        EXPECT_EQ(screen_text(m), std::string(23, '|'));
        // The three letters start at column 2 of row 1, so the cursor stands at {5, 1}. Entering
        // the alternate screen blanks the cells shown but keeps this position.
        EXPECT_EQ(m.cursor(), (Cursor{5, 1, false}));
        m.feed("\x1b[10;10HX");
        m.feed(off);
        EXPECT_FALSE(m.alternate_screen());
        EXPECT_EQ(row_text(m, 1), "  abc");
        // The X was written on row 9 of the alternate screen, so finding it here would mean the
        // two screens share cells.
        EXPECT_EQ(row_text(m, 9), "");
        EXPECT_EQ(m.cursor(), (c.restores_cursor ? Cursor{5, 1, false} : Cursor{10, 9, false}));
    }
}

TEST(ScreenModelModes, AlternateScreenIsClearedOnEachEntry) {
    // Covers 1049 and 1047. Mode 47 is left out, so nothing is pinned down about what it shows on
    // a second entry.
    for (const char* mode : {"1049", "1047"}) {
        SCOPED_TRACE(mode);
        const std::string on = std::string("\x1b[?") + mode + "h";
        const std::string off = std::string("\x1b[?") + mode + "l";
        const ScreenModel m = fed("normal" + on + "alt" + off + on);
        EXPECT_TRUE(m.alternate_screen());
        EXPECT_EQ(row_text(m, 0), "");
    }
}

TEST(ScreenModelModes, SaveAndRestoreCursorPenCharsetsAndOrigin) {
    // Sets origin mode, position, pen, two character sets and the shift to G1 before saving with
    // ESC 7. The region is still the full screen, so 5;6 means row 4, column 5. The '7' stands in
    // its own literal because it would otherwise be read as part of the hex escape.
    ScreenModel m = fed("\x1b[?6h\x1b[5;6H\x1b[1;31m\x1b(0\x1b)0\x0e\x1b" "7");
    // Changes each of the saved items before ESC 8, so a part that was not restored shows the
    // changed value.
    m.feed("\x1b[?6l\x1b[H\x1b[m\x1b(B\x0f\x1b" "8");
    EXPECT_EQ(m.cursor(), (Cursor{5, 4, false}));
    EXPECT_EQ(pen_text(m.pen()), pen_text({.foreground = Colour::palette16(1), .attributes = bold}));
    EXPECT_EQ(m.charsets(), (vt::Charsets{{'0', '0', 'B', 'B'}, 1, 0}));
    EXPECT_TRUE(m.modes().origin);
    // Checks by effect as well as by value: the 'q' must be drawn as a line, which needs both the
    // set in G1 and the shift that selects it.
    m.feed("q");
    EXPECT_EQ(row_text(m, 4), "     ─");

    // Without a save, to the home position with the default pen.
    const ScreenModel unsaved = fed("\x1b[5;5H\x1b[1m\x1b" "8");
    EXPECT_EQ(unsaved.cursor(), (Cursor{0, 0, false}));
    EXPECT_EQ(pen_text(unsaved.pen()), pen_text({}));
}

// The reset itself must not move the cursor. Origin mode counts rows from the region's top, so 5;5
// with a region from row 2 is row 6, and three characters take column 4 to 7. After the reset the
// origin is off, yet the cursor stays at that place on the screen.
TEST(ScreenModelModes, SoftResetKeepsTheCellsAndCursor) {
    const ScreenModel m =
        fed("\x1b[4h\x1b[?6h\x1b[?1h\x1b=\x1b[?25l\x1b[1;31m\x1b(0\x1b[3;20r\x1b[5;5Hqqq\x1b[!p");
    EXPECT_FALSE(m.modes().insert);
    EXPECT_FALSE(m.modes().origin);
    EXPECT_FALSE(m.modes().cursor_keys);
    EXPECT_FALSE(m.modes().keypad);
    EXPECT_TRUE(m.modes().cursor_visible);
    EXPECT_EQ(pen_text(m.pen()), pen_text({}));
    EXPECT_EQ(m.charsets(), vt::Charsets{});
    EXPECT_EQ(m.scroll_region(), (vt::ScrollRegion{0, 23}));
    EXPECT_EQ(row_text(m, 6), "    ───");  // drawn before the reset, in line drawing
    EXPECT_EQ(m.cursor(), (Cursor{7, 6, false}));
}

// The reset is sent from the alternate screen with many modes changed, so it has to leave that
// screen as well as clear the normal one, where "text" was written. Comparing whole values for
// modes and character sets covers the fields this test does not name.
TEST(ScreenModelModes, HardResetClearsEverything) {
    const ScreenModel m = fed(
        "text\x1b[?1049halt\x1b[4h\x1b[?1;2004;1000;1006h\x1b[?7l\x1b=\x1b[3 q\x1b[1;31m\x1b)0\x0e\x1b[3;20r\x1b[5;5H\x1b" "c");
    EXPECT_FALSE(m.alternate_screen());
    EXPECT_EQ(screen_text(m), std::string(23, '|'));
    EXPECT_EQ(m.cursor(), Cursor{});
    EXPECT_EQ(m.modes(), Modes{});
    EXPECT_EQ(pen_text(m.pen()), pen_text({}));
    EXPECT_EQ(m.charsets(), vt::Charsets{});
    EXPECT_EQ(m.scroll_region(), (vt::ScrollRegion{0, 23}));
    EXPECT_TRUE(m.at_ground());
}

// ---- Invalid UTF-8 ----

struct Utf8Case {
    const char* bytes;
    const char* text;
};

// Each maximal invalid subpart is one U+FFFD; what follows is read afresh.
constexpr Utf8Case invalid_utf8_cases[] = {
    {"\x80" "a", "\uFFFD" "a"},                                  // a lone continuation
    {"\xbf\xbf" "a", "\uFFFD\uFFFD" "a"},
    {"\xc3" "a", "\uFFFD" "a"},                                  // a lead, then ASCII
    {"\xe6\xbc" "a", "\uFFFD" "a"},
    {"\xf0\x9f\x98" "a", "\uFFFD" "a"},
    {"\xc3\xc3\xa9", "\uFFFD\u00e9"},                            // a lead, then a lead
    {"\xc0\xaf" "a", "\uFFFD\uFFFD" "a"},                        // overlong '/'
    {"\xe0\x80\xaf" "a", "\uFFFD\uFFFD\uFFFD" "a"},
    {"\xf0\x80\x80\xaf" "a", "\uFFFD\uFFFD\uFFFD\uFFFD" "a"},
    {"\xed\xa0\x80" "a", "\uFFFD\uFFFD\uFFFD" "a"},              // surrogates
    {"\xed\xbf\xbf" "a", "\uFFFD\uFFFD\uFFFD" "a"},
    {"\xf4\x90\x80\x80" "a", "\uFFFD\uFFFD\uFFFD\uFFFD" "a"},    // past U+10FFFF
    {"\xf5" "a", "\uFFFD" "a"},
    {"\xfe\xff" "a", "\uFFFD\uFFFD" "a"},
    {"\xe6\xbc\x1b[1mx", "\uFFFD" "x"},                          // ESC still acts
};

// Why the counts differ: E6 BC is a valid beginning, so cut short it is one replacement. E0 must
// be followed by A0 or higher, so in E0 80 AF the 80 cannot continue it and the three bytes fail
// separately. ED followed by A0 and F4 followed by 90 break at the same point. The ground check
// shows no broken character is left pending.
TEST(ScreenModelUtf8, InvalidSequencesShowReplacementCharacters) {
    for (const Utf8Case& c : invalid_utf8_cases) {
        SCOPED_TRACE(c.bytes);
        const ScreenModel m = fed(c.bytes);
        EXPECT_EQ(row_text(m, 0), c.text);
        EXPECT_TRUE(m.at_ground());
    }
}

// Latin-1 "é\nÍi": E9 and CD are leads without their continuations. LF keeps the column.
TEST(ScreenModelUtf8, Latin1TextShowsReplacementCharacters) {
    const ScreenModel m = fed("\xe9\x0a\xcd\x69", {10, 3});
    EXPECT_EQ(row_text(m, 0), "\uFFFD");
    // E9 is given up when LF arrives, and the LF still acts: it goes down one row and stays in
    // column 1. CD is then given up on 'i', which is printed in its own right after the
    // replacement, so the cursor ends in column 3.
    EXPECT_EQ(row_text(m, 1), " \uFFFDi");
    EXPECT_EQ(m.cursor(), (Cursor{3, 1, false}));
    EXPECT_TRUE(m.at_ground());
}

struct EightBitCase {
    const char* bytes;
    const char* text;
    int column;  // of the cursor
};

// In this encoding a byte from A0 up is the character of the same number, so C3 A9 becomes two
// characters instead of one é.
constexpr EightBitCase eight_bit_cases[] = {
    {"\xe9", "\u00e9", 1},
    {"\xc3\xa9", "\u00c3\u00a9", 2},
    {"a\x80\x81\x91\x99" "b", "ab", 2},  // C1 bytes show nothing
    {"\xa0\xff", "\u00a0\u00ff", 2},
};

TEST(ScreenModelUtf8, EightBitBytesAreTheirOwnCharacters) {
    for (const EightBitCase& c : eight_bit_cases) {
        SCOPED_TRACE(c.bytes);
        const ScreenModel m = fed(c.bytes, {80, 24}, vt::Encoding::EightBit);
        EXPECT_EQ(row_text(m, 0), c.text);
        // The column confirms what the text might hide: a byte that shows nothing must not advance
        // the cursor either.
        EXPECT_EQ(m.cursor().column, c.column);
    }
}

// ---- Resizing ----

struct ResizeCase {
    const char* cursor_to;
    Size size;
    const char* screen;
    Cursor cursor;
};

// Places each row with its own cursor move, so the lines are separate and not wrapped from one
// another. A move also ends the wait that filling the tenth column starts.
constexpr const char* resize_fill =
    "\x1b[1;1Ha123456789\x1b[2;1Hb123456789\x1b[3;1Hc123456789\x1b[4;1Hd123456789";

// When rows are lost, those below the cursor go first and then those at the top. From four rows to
// two with the cursor on row 2, d goes from below and a from the top, leaving b and c with the
// cursor on row 1. Columns are cut on the right, and a cursor beyond the new edge moves to the
// last column.
constexpr ResizeCase resize_cases[] = {
    {"\x1b[4;2H", {5, 4}, "a1234|b1234|c1234|d1234", {1, 3, false}},
    {"\x1b[4;2H", {15, 4}, "a123456789|b123456789|c123456789|d123456789", {1, 3, false}},
    {"\x1b[4;2H", {10, 2}, "c123456789|d123456789", {1, 1, false}},  // from the top
    {"\x1b[2;2H", {10, 2}, "a123456789|b123456789", {1, 1, false}},  // lines below the cursor first
    {"\x1b[3;2H", {10, 2}, "b123456789|c123456789", {1, 1, false}},
    {"\x1b[4;10H", {5, 2}, "c1234|d1234", {4, 1, false}},
    {"\x1b[1;1H", {10, 6}, "a123456789|b123456789|c123456789|d123456789||", {0, 0, false}},
    {"\x1b[4;2H", {1, 1}, "d", {0, 0, false}},
    {"\x1b[2;2H", {3, 1}, "b12", {1, 0, false}},
};

TEST(ScreenModelResize, LinesKeepTheirTopLeftAndTheCursorsLineStays) {
    for (const ResizeCase& c : resize_cases) {
        SCOPED_TRACE(testing::Message() << c.cursor_to << " to " << c.size.columns << "x" << c.size.rows);
        ScreenModel m = fed(std::string(resize_fill) + c.cursor_to, {10, 4});
        m.resize(c.size);
        EXPECT_EQ(m.size(), c.size);
        EXPECT_EQ(screen_text(m), c.screen);
        EXPECT_EQ(m.cursor(), c.cursor);
        // A region refers to rows that may be gone after a resize, so the full new height is
        // expected.
        EXPECT_EQ(m.scroll_region(), (vt::ScrollRegion{0, c.size.rows - 1}));
        expect_sane(m);
    }
}

// The saved position, column 9 of row 3, is off the 5x2 screen. Restoring it must give the nearest
// valid cell, column 4 of row 1, and the 'Z' written there proves the position is usable.
TEST(ScreenModelResize, SavedCursorIsClamped) {
    ScreenModel m = fed(std::string(resize_fill) + "\x1b[4;10H\x1b" "7", {10, 4});
    m.resize({5, 2});
    m.feed("\x1b" "8Z");
    EXPECT_EQ(m.cell(4, 1).character, U'Z');
    expect_sane(m);
}

// Goes to a much larger screen and back, where new cells must be blank and old ones must stay at
// the top left. Writing to the far corner at 500x200 shows that the added area can be used and is
// not just reported.
TEST(ScreenModelResize, GrowingAndShrinkingBackKeepsTheScreen) {
    ScreenModel m = fed(std::string(resize_fill) + "\x1b[4;2H", {10, 4});
    m.resize({500, 200});
    EXPECT_EQ(m.cursor(), (Cursor{1, 3, false}));
    m.resize({10, 4});
    EXPECT_EQ(screen_text(m), "a123456789|b123456789|c123456789|d123456789");
    EXPECT_EQ(m.cursor(), (Cursor{1, 3, false}));

    m.resize({500, 200});
    m.feed("\x1b[200;500HZ");
    EXPECT_EQ(m.cell(499, 199).character, U'Z');
    expect_sane(m);
    // The cursor sits in the far corner when the screen shrinks to a single cell. Column and row
    // are checked one by one, which leaves pending_wrap open.
    m.resize({1, 1});
    EXPECT_EQ(m.cursor().column, 0);
    EXPECT_EQ(m.cursor().row, 0);
    m.resize({500, 200});
    m.feed("x");
    expect_sane(m);
}

// 漢 takes columns 4 and 5. With five columns its left half alone would remain, so that cell is
// blanked. Widening to six again must not bring the character back: its cells were given up.
TEST(ScreenModelResize, WideCharacterCutByTheEdgeIsBlanked) {
    ScreenModel m = fed("abcd漢", {10, 2});
    m.resize({5, 2});
    EXPECT_EQ(row_text(m, 0), "abcd");
    EXPECT_EQ(row_widths(m, 0), "11111");
    m.resize({6, 2});
    EXPECT_EQ(row_widths(m, 0), "111111");
    expect_sane(m);
}

// Narrowed to two columns, a double-width line shows one: the wide character across
// its edge goes whole when what is shown of it is written over.
TEST(ScreenModelResize, WideCharacterOnANarrowedDoubleWidthLine) {
    // Three ways for a character to arrive: plain ASCII, a two-byte UTF-8 character, and an
    // invalid byte that shows as a replacement. The same mending of the wide character is expected
    // of them all.
    for (const char* written : {"x", "\xc3\xa9", "\x8f"}) {
        SCOPED_TRACE(written);
        ScreenModel m = fed("漢字\x1b#6", {80, 3});
        m.resize({2, 3});
        m.feed(written);
        EXPECT_NE(m.cell(0, 0).character, vt::erased);
        // Column 1 held the right half of 漢, which lies past the one column a double-width line
        // shows at this size. It must become an ordinary cell, or a 0 would remain without its 2.
        EXPECT_EQ(m.cell(1, 0).width, 1);
        expect_sane(m);
    }
}

// The screen size changes in the middle of a control sequence, a UTF-8 character and a hyperlink
// string in turn. The parser's progress must not depend on the screen: 31 still arrives as one
// number, 漢 is completed by its last byte, and the link applies to the 'y' at column 3.
TEST(ScreenModelResize, SequenceGoesOnAcrossAResize) {
    ScreenModel m({20, 5});
    m.feed("\x1b[3");
    m.resize({30, 8});
    m.feed("1mx\xe6\xbc");
    m.resize({10, 3});
    m.feed("\xa2\x1b]8;;http://a");
    m.resize({12, 4});
    m.feed("\x1b\\y");
    EXPECT_EQ(row_text(m, 0), "x漢y");
    expect_pen(m.cell(0, 0), {.foreground = Colour::palette16(1)});
    EXPECT_EQ(m.link(m.cell(3, 0).pen.link).uri, "http://a");
}

// The saved row 28 does not exist after the shrink to 24 rows, so the restore has to clamp it. It
// is restored a second time once that line is double-width, whose usable columns are half as many,
// and the line is then changed to a double-height top half.
TEST(ScreenModelResize, SavedCursorOnADoubleWidthLine) {
    ScreenModel m({100, 30});
    m.feed("\x1b[29;1H\x1b" "7\x1b[H");
    m.resize({80, 24});
    m.feed("\x1b" "8\x1b#6\x1b" "8\x1b#3");
    expect_sane(m);
    EXPECT_EQ(m.line(m.cursor().row).size, vt::LineSize::DoubleTop);
    // Grows, shrinks and grows again with the double-size line present, since a resize must keep
    // the cursor within that line's shorter limit as well as on the screen.
    for (Size size : {Size{100, 30}, Size{80, 24}, Size{120, 40}}) {
        m.resize(size);
        expect_sane(m);
    }
    m.feed("text\x1b[2Jmore");
    expect_sane(m);
}

TEST(ScreenModelResize, AlignmentPatternThenShrinkThenDoubleWidth) {
    ScreenModel m({20, 6});
    m.feed("\x1b#8");
    EXPECT_EQ(row_text(m, 5), std::string(20, 'E'));
    m.resize({8, 3});
    m.feed("\x1b#6");
    expect_sane(m);
    // On 8 columns a double-width line uses 4, so the comparison stops there and leaves the
    // content of the other half open.
    EXPECT_EQ(row_text(m, 0).substr(0, 4), "EEEE");
    EXPECT_EQ(m.line(0).size, vt::LineSize::DoubleWidth);
}

// Two ways to a full region after a resize: the soft reset restores it first, and in the second
// part a region is still set. 3;20 on ten rows does not cover the screen, yet after the change to
// 12 rows the region must be {0, 11}.
TEST(ScreenModelResize, SoftResetRegionThenResize) {
    ScreenModel m = fed("\x1b[?6h\x1b[3;20r\x1b[!p");
    m.resize({80, 10});
    EXPECT_FALSE(m.modes().origin);
    EXPECT_EQ(m.scroll_region(), (vt::ScrollRegion{0, 9}));
    expect_sane(m);
    m.feed("\x1b[3;20r");
    m.resize({40, 12});
    EXPECT_EQ(m.scroll_region(), (vt::ScrollRegion{0, 11}));
}

}  // namespace
