// Text memory on the terminal: CP437 glyphs, attribute colours, and a diff that
// writes only what changed.
#include "host/writer/renderer.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/writer/cp437_glyphs.hpp"
#include "host/null_source.hpp"
#include "host/reference_terminal.hpp"
#include "host/writer/sgr.hpp"

namespace {

using host::ColourMode;

TEST(Cp437Glyphs, ShowTheCharactersAsUtf8OrTheirAsciiStandIns) {
    struct Case {
        std::uint8_t character;
        std::string_view glyph;
        char ascii;
    };
    const Case cases[] = {
        {0x00, " ", ' '},      {'A', "A", 'A'},       {'/', "/", '/'},   {0x01, "\u263A", 'o'},
        {0x7F, "\u2302", '^'}, {0xB0, "░", ':'},       {0xB1, "▒", '%'},  {0xDB, "█", '#'},
        {0xDF, "▀", '#'},      {0xDC, "▄", '#'},       {0xF6, "÷", '/'},  {0xAF, "»", '>'},
        {0xF8, "°", 'o'},      {0xC4, "─", '-'},       {0xB3, "│", '|'},  {0xDA, "┌", '+'},
        {0xCD, "═", '='},      {0xBA, "║", '|'},       {0x80, "Ç", 'C'},  {0xA5, "Ñ", 'N'},
        {0xE3, "π", 'p'},      {0x18, "\u2191", '^'}, {0xFF, "\u00A0", ' '},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.character));
        EXPECT_EQ(host::cp437_glyph(c.character, host::GlyphSet::Utf8), c.glyph);
        EXPECT_EQ(host::cp437_glyph(c.character, host::GlyphSet::Ascii), std::string_view(&c.ascii, 1));
    }
}

// A shifted or repeated row in the table would show two characters alike; in
// ASCII every glyph is one printable byte.
TEST(Cp437Glyphs, EveryCharacterHasItsOwnGlyphAndAnAsciiOne) {
    std::set<std::string_view> seen;
    for (int c = 0; c < 256; ++c) {
        auto character = static_cast<std::uint8_t>(c);
        if (c > 0) seen.insert(host::cp437_glyph(character, host::GlyphSet::Utf8));
        std::string_view ascii = host::cp437_glyph(character, host::GlyphSet::Ascii);
        ASSERT_EQ(ascii.size(), 1u) << c;
        EXPECT_TRUE(ascii[0] >= 0x20 && ascii[0] < 0x7F) << c;
    }
    EXPECT_EQ(seen.size(), 255u);
}

TEST(SgrSequence, GivesCgaColoursBrightForegroundsAndBlink) {
    struct Case {
        std::uint8_t attribute;
        ColourMode mode;
        std::string_view sgr;
    };
    const Case cases[] = {
        {0x07, ColourMode::Palette16, "\x1b[0;37;40m"},    // grey on black
        {0x1F, ColourMode::Palette16, "\x1b[0;97;44m"},    // bright white on blue
        {0x17, ColourMode::Palette16, "\x1b[0;37;44m"},
        {0x71, ColourMode::Palette16, "\x1b[0;34;47m"},    // blue on grey: CGA blue is ANSI 4
        {0x4E, ColourMode::Palette16, "\x1b[0;93;41m"},    // yellow on red
        {0x06, ColourMode::Palette16, "\x1b[0;33;40m"},    // brown
        {0x9E, ColourMode::Palette16, "\x1b[0;5;93;44m"},  // bit 7 blinks
        {0xF0, ColourMode::Palette16, "\x1b[0;5;30;47m"},  // background is bits 4-6 only
        {0x1F, ColourMode::TrueColour, "\x1b[0;38;2;255;255;255;48;2;0;0;170m"},
        {0x06, ColourMode::TrueColour, "\x1b[0;38;2;170;85;0;48;2;0;0;0m"},
        {0xC8, ColourMode::TrueColour, "\x1b[0;5;38;2;85;85;85;48;2;170;0;0m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.attribute));
        EXPECT_EQ(host::sgr_sequence(c.attribute, c.mode), c.sgr);
    }
}

TEST(SgrChange, SetsOnlyTheRenditionsThatDiffer) {
    struct Case {
        std::uint8_t from, to;
        ColourMode mode;
        std::string_view sgr;
    };
    const Case cases[] = {
        {0x07, 0x0F, ColourMode::Palette16, "\x1b[97m"},          // foreground only
        {0x07, 0x17, ColourMode::Palette16, "\x1b[44m"},          // background only
        {0x07, 0x87, ColourMode::Palette16, "\x1b[5m"},           // blink on
        {0x9E, 0x1E, ColourMode::Palette16, "\x1b[25m"},          // blink off: no full reset
        {0x9E, 0x71, ColourMode::Palette16, "\x1b[25;34;47m"},
        {0xF0, 0x70, ColourMode::Palette16, "\x1b[25m"},          // bit 7 is blink, not background
        {0x1F, 0x1F, ColourMode::Palette16, ""},
        {0x07, 0x06, ColourMode::TrueColour, "\x1b[38;2;170;85;0m"},
        {0x1F, 0x9F, ColourMode::TrueColour, "\x1b[5m"},
        {0x07, 0xC8, ColourMode::TrueColour, "\x1b[5;38;2;85;85;85;48;2;170;0;0m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.to));
        char out[48];
        std::size_t n = host::write_sgr_change(out, c.from, c.to, c.mode);
        EXPECT_EQ(std::string_view(out, n), c.sgr);
    }
}

// A machine at power-on (blanks in 07h) and a renderer over it.
class RendererTest : public ::testing::Test {
protected:
    void put(int column, int row, std::uint8_t character, std::uint8_t attribute) {
        std::uint16_t offset = static_cast<std::uint16_t>(2 * (row * machine.column_count() + column));
        machine.write_byte(pc::colour_text_segment, offset, character);
        machine.write_byte(pc::colour_text_segment, static_cast<std::uint16_t>(offset + 1), attribute);
    }
    std::string render() { return std::string(renderer.render(machine)); }

    host_testing::NullSource none;
    pc::Machine machine{none, 80};
    host::Renderer renderer{ColourMode::Palette16, host::GlyphSet::Utf8, {80, 25}};
};

// The size the renderer starts with is drawn as far as it goes, however small (a
// resident copy's status window on a narrow terminal).
TEST_F(RendererTest, FirstFrameClearsAndDrawsOnlyWhatTheTerminalHolds) {
    host::Renderer small{ColourMode::Palette16, host::GlyphSet::Utf8, {3, 2}};
    put(1, 1, 0xB0, 0x1F);
    EXPECT_EQ(small.render(machine),
              "\x1b[0m\x1b[2J"
              "\x1b[1;1H\x1b[0;37;40m   "
              "\x1b[2;1H \x1b[97;44m░\x1b[37;40m ");  // only the colours that change
}

TEST_F(RendererTest, WritesNothingWhenNothingChanged) {
    render();
    EXPECT_EQ(render(), "");
}

TEST_F(RendererTest, WritesOnlyTheChangedCells) {
    render();  // leaves the rendition at 07h
    put(5, 3, 0xDB, 0x07);
    EXPECT_EQ(render(), "\x1b[4;6H█");
    put(10, 0, 'x', 0x17);
    put(11, 0, 'y', 0x17);  // the next cell: no cursor move, no new rendition
    put(79, 24, 0xF6, 0x07);
    EXPECT_EQ(render(), "\x1b[1;11H\x1b[44mxy\x1b[25;80H\x1b[40m÷");
}

// Frames after the first look only where text memory was written, so whatever
// changes what the terminal shows without a write to its cells must still show.
struct ChangeCase {
    const char* what;
    void (*before)(pc::Machine&);  // before the first frame
    void (*change)(pc::Machine&);
    std::string_view output;
};

void fill_blanks(pc::Machine& pc, std::uint16_t segment, std::uint16_t from, std::uint16_t bytes) {
    for (std::uint16_t i = 0; i < bytes; i += 2) {
        pc.write_byte(segment, static_cast<std::uint16_t>(from + i), ' ');
        pc.write_byte(segment, static_cast<std::uint16_t>(from + i + 1), 0x07);
    }
}

const ChangeCase change_cases[] = {
    {"the same cell written again", [](pc::Machine&) {},
     [](pc::Machine& pc) { pc.write_byte(pc::colour_text_segment, 0, ' '); }, ""},
    {"a blank's foreground and blink, which do not show", [](pc::Machine&) {},
     [](pc::Machine& pc) { pc.write_byte(pc::colour_text_segment, 1, 0x8F); }, ""},
    {"a blank's background", [](pc::Machine&) {},
     [](pc::Machine& pc) { pc.write_byte(pc::colour_text_segment, 1, 0x8F | 0x10); }, "\x1b[1;1H\x1b[5;97;44m "},
    {"a write outside the page", [](pc::Machine&) {},
     [](pc::Machine& pc) { pc.write_byte(pc::colour_text_segment, 0x1000, 'X'); }, ""},
    {"another page shown",
     [](pc::Machine& pc) {
         fill_blanks(pc, pc::colour_text_segment, 0x1000, 4000);
         pc.write_byte(pc::colour_text_segment, 0x1000 + 2 * 81, 'P');
     },
     [](pc::Machine& pc) { pc.write_word(pc::bios_data_segment, pc::page_offset_offset, 0x1000); }, "\x1b[2;2HP"},
    {"the monochrome adapter",
     [](pc::Machine& pc) { pc.write_byte(pc::mono_text_segment, 2 * 82, 'M'); },
     [](pc::Machine& pc) { pc.set_monochrome(true); }, "\x1b[2;3HM"},
    // The terminal keeps its 80 columns; the rows of text memory get longer.
    {"a longer row past the terminal's width",
     [](pc::Machine& pc) {
         fill_blanks(pc, pc::colour_text_segment, 4000, 2000);
         pc.write_byte(pc::colour_text_segment, 200, 'Q');
     },
     [](pc::Machine& pc) { pc.set_column_count(100); }, "\x1b[2;1HQ\x1b[19C "},
    // Each cell's attribute is the next cell's blank, 20h: black on green. The
    // last cell drawn took its attribute past the blanks, 00h: black on black.
    {"an odd page offset, read cell by cell",
     [](pc::Machine& pc) { pc.write_word(pc::bios_data_segment, pc::page_offset_offset, 1); },
     [](pc::Machine& pc) { pc.write_byte(pc::colour_text_segment, 2 * 80 + 1, 'O'); }, "\x1b[2;1H\x1b[42mO"},
};

TEST_F(RendererTest, ShowsEveryChangeToWhatTheTerminalShows) {
    for (const ChangeCase& c : change_cases) {
        SCOPED_TRACE(c.what);
        host_testing::NullSource source;
        pc::Machine pc{source, 80};
        host::Renderer r{ColourMode::Palette16, host::GlyphSet::Utf8, {80, 25}};
        c.before(pc);
        r.render(pc);
        c.change(pc);
        EXPECT_EQ(r.render(pc), c.output);
        EXPECT_EQ(r.render(pc), "");
    }
}

TEST_F(RendererTest, NewSizeRedrawsEverything) {
    render();
    renderer.set_terminal_size({100, 30});
    std::string frame = render();
    EXPECT_EQ(frame.rfind("\x1b[0m\x1b[2J", 0), 0u);
    // The clear, one rendition, a cursor move to the top left, and 25 rows of 80
    // blanks, each row after the first from a line feed and a carriage return.
    EXPECT_EQ(frame.size(), 8u + 10 + 6 + 25 * 80 + 24 * 2);
}

TEST_F(RendererTest, ColumnCountChangeRedrawsEverything) {
    render();
    machine.set_column_count(40);
    std::string frame = render();
    EXPECT_EQ(frame.rfind("\x1b[0m\x1b[2J", 0), 0u);
    EXPECT_EQ(frame.size(), 8u + 10 + 6 + 25 * 40 + 24 * 2);  // rows of 40 blanks
}

}  // namespace

namespace {

// A 24-row terminal shows the PC screen's rows 0..23: row 24 is never written.
TEST_F(RendererTest, TwentyFourRowsShowAllButTheLastRow) {
    renderer.set_terminal_size({80, 24});
    put(0, 23, 'a', 0x07);
    put(0, 24, 'b', 0x07);
    std::string frame = render();
    EXPECT_NE(frame.find("\x1b[24;1Ha"), std::string::npos);
    EXPECT_EQ(frame.find("\x1b[25;"), std::string::npos);
    EXPECT_EQ(frame.find('b'), std::string::npos);
}

// Shrunk below 80x24: the notice alone, once, redrawn on request; grown back:
// the whole screen.
TEST_F(RendererTest, TooSmallTerminalShowsANoticeUntilItGrows) {
    const std::string notice = "\x1b[0m\x1b[2J\x1b[1;1Hterminal too small: 80x24 needed";
    put(0, 0, 'x', 0x1F);
    render();
    for (host::TerminalSize small : {host::TerminalSize{79, 30}, host::TerminalSize{100, 23}}) {
        renderer.set_terminal_size(small);
        EXPECT_EQ(render(), notice);
        put(1, 0, 'y', 0x1F);
        EXPECT_EQ(render(), "");
        renderer.invalidate();
        EXPECT_EQ(render(), notice);
    }
    renderer.set_terminal_size({20, 5});
    EXPECT_EQ(render(), "\x1b[0m\x1b[2J\x1b[1;1Hterminal too small: ");  // cut at the width

    renderer.set_terminal_size({80, 24});
    std::string frame = render();
    EXPECT_EQ(frame.rfind("\x1b[0m\x1b[2J\x1b[1;1H\x1b[0;97;44mxy", 0), 0u);
    // Rows as wide as the terminal end waiting to wrap: each next row is an
    // absolute move (ESC[n;1H: 6 bytes for rows 2-9, 7 for rows 10-24).
    EXPECT_EQ(frame.size(), 8u + 6 + 10 + 8 + 24 * 80 + 8 * 6 + 15 * 7);
}

}  // namespace

namespace {

// A blank shows only its background.
::testing::AssertionResult looks_same(const vt::Cell& a, const vt::Cell& b) {
    auto blank = [](const vt::Cell& c) { return c.character == vt::erased || c.character == ' '; };
    if (blank(a) && blank(b) && a.pen.has(vt::attr::reverse) == b.pen.has(vt::attr::reverse)) {
        if (a.pen.background == b.pen.background) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "background";
    }
    return host_testing::same_cell(a, b);
}

// Frame after frame of changes close together, drawn with relative moves and only
// the renditions that change, leave the terminal looking as drawing each frame whole does.
TEST(RendererMoves, LeaveTheTerminalAsWholeFramesDo) {
    constexpr std::uint8_t characters[] = {' ', 'a', '7', 0xB0, 0xDC, 0xC4};
    constexpr std::uint8_t attributes[] = {0x07, 0x1F, 0x9E, 0x17, 0xF0, 0x8F};
    for (ColourMode mode : {ColourMode::Palette16, ColourMode::TrueColour}) {
        for (int width : {80, 90}) {  // at 80 the last column leaves the cursor waiting to wrap
            SCOPED_TRACE(width);
            host_testing::NullSource source;
            pc::Machine pc{source, 80};
            host::Renderer changes{mode, host::GlyphSet::Utf8, {width, 25}};
            host::Renderer whole{mode, host::GlyphSet::Utf8, {width, 25}};
            host_testing::ReferenceTerminal by_changes(width, 25), by_whole(width, 25);
            std::uint32_t seed = 7;
            auto next = [&seed](std::uint32_t n) {
                seed = seed * 1103515245u + 12345u;
                return (seed >> 16) % n;
            };
            for (int frame = 0; frame < 150; ++frame) {
                int column = static_cast<int>(next(80)), row = static_cast<int>(next(25));
                for (std::uint32_t i = 0, n = 1 + next(8); i < n; ++i) {
                    column = std::clamp(column + static_cast<int>(next(9)) - 3, 0, 79);
                    row = std::clamp(row + static_cast<int>(next(5)) - 2, 0, 24);
                    pc.set_cell(column, row, characters[next(6)], attributes[next(6)]);
                }
                by_changes.feed(changes.render(pc));
                whole.invalidate();
                by_whole.feed(whole.render(pc));
                for (int r = 0; r < 25; ++r) {
                    for (int c = 0; c < width; ++c) {
                        vt::Cell a = by_changes.cell(c, r);
                        vt::Cell b = by_whole.cell(c, r);
                        ASSERT_TRUE(looks_same(a, b)) << "frame " << frame << " at " << c << "," << r;
                    }
                }
            }
        }
    }
}

}  // namespace
