// The terminal's capabilities: colours, glyphs and cursor addressing chosen from
// TERM, COLORTERM, the locale's codeset and the terminfo entry; and the entry read
// from a terminfo database.
#include "host/terminal/terminal_capabilities.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "host/terminal/terminfo_entry.hpp"

namespace {

using host::ColourMode;
using host::GlyphSet;

constexpr host::TerminfoEntry no_entry{};
constexpr host::TerminfoEntry ansi_entry{true, true, false};
constexpr host::TerminfoEntry direct_entry{true, true, true};
constexpr host::TerminfoEntry printer_entry{true, false, false};  // no cup

struct Case {
    const char* term;
    const char* colorterm;
    const char* codeset;
    host::TerminfoEntry terminfo;
    ColourMode colour;
    GlyphSet glyphs;
    bool addressable;
};

constexpr Case cases[] = {
    {"xterm-256color", "truecolor", "UTF-8", ansi_entry, ColourMode::TrueColour, GlyphSet::Utf8, true},
    {"xterm-256color", "24bit", "UTF-8", ansi_entry, ColourMode::TrueColour, GlyphSet::Utf8, true},
    {"tmux-256color", "truecolor", "UTF-8", ansi_entry, ColourMode::TrueColour, GlyphSet::Utf8, true},
    {"xterm-256color", nullptr, "UTF-8", ansi_entry, ColourMode::Palette16, GlyphSet::Utf8, true},
    {"xterm-256color", "256color", "UTF-8", ansi_entry, ColourMode::Palette16, GlyphSet::Utf8, true},
    {"xterm-256color", "", "utf8", ansi_entry, ColourMode::Palette16, GlyphSet::Utf8, true},
    // COLORTERM inherited into terminals that take no 24-bit colour.
    {"screen", "truecolor", "UTF-8", ansi_entry, ColourMode::Palette16, GlyphSet::Utf8, true},
    {"screen-256color", "truecolor", "UTF-8", ansi_entry, ColourMode::Palette16, GlyphSet::Utf8, true},
    {"screen.xterm-256color", "truecolor", "UTF-8", ansi_entry, ColourMode::Palette16, GlyphSet::Utf8, true},
    {"linux", "truecolor", "UTF-8", ansi_entry, ColourMode::Palette16, GlyphSet::Utf8, true},
    {"vt220", "24bit", "UTF-8", ansi_entry, ColourMode::Palette16, GlyphSet::Utf8, true},
    {"screenplay", "truecolor", "UTF-8", ansi_entry, ColourMode::TrueColour, GlyphSet::Utf8, true},
    // The entry's RGB or Tc says so without COLORTERM.
    {"xterm-direct", nullptr, "UTF-8", direct_entry, ColourMode::TrueColour, GlyphSet::Utf8, true},
    // A locale that is not UTF-8 draws in ASCII.
    {"xterm-256color", nullptr, "ANSI_X3.4-1968", ansi_entry, ColourMode::Palette16, GlyphSet::Ascii, true},
    {"xterm-256color", "truecolor", "ISO-8859-1", ansi_entry, ColourMode::TrueColour, GlyphSet::Ascii, true},
    {"xterm-256color", nullptr, nullptr, ansi_entry, ColourMode::Palette16, GlyphSet::Ascii, true},
    {"linux", nullptr, "ANSI_X3.4-1968", ansi_entry, ColourMode::Palette16, GlyphSet::Ascii, true},
    // Where the cursor cannot be moved the calculator is not drawn.
    {"dumb", nullptr, "UTF-8", no_entry, ColourMode::Palette16, GlyphSet::Utf8, false},
    {"dumb", nullptr, "UTF-8", printer_entry, ColourMode::Palette16, GlyphSet::Utf8, false},
    {"lpr", nullptr, "UTF-8", printer_entry, ColourMode::Palette16, GlyphSet::Utf8, false},
    {nullptr, nullptr, "UTF-8", no_entry, ColourMode::Palette16, GlyphSet::Utf8, false},
    {"", nullptr, "UTF-8", no_entry, ColourMode::Palette16, GlyphSet::Utf8, false},
    // A type with no entry here (over ssh, often) is taken to speak ANSI.
    {"xterm-kitty", "truecolor", "UTF-8", no_entry, ColourMode::TrueColour, GlyphSet::Utf8, true},
};

TEST(TerminalCapabilities, ChosenFromTermColortermLocaleAndTerminfo) {
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.term ? c.term : "(unset)") + " COLORTERM=" + (c.colorterm ? c.colorterm : "(unset)") +
                     " " + (c.codeset ? c.codeset : "(no codeset)"));
        host::TerminalCapabilities caps = host::choose_capabilities({c.term, c.colorterm, c.codeset, c.terminfo});
        EXPECT_EQ(caps.colour, c.colour);
        EXPECT_EQ(caps.glyphs, c.glyphs);
        EXPECT_EQ(caps.utf8, c.glyphs == GlyphSet::Utf8);
        EXPECT_EQ(caps.addressable, c.addressable);
    }
}

// How a program's output is read, and whose rules the screen model follows: an
// 8-bit codeset other than ASCII is the output's; under the C locale the output
// is UTF-8 all the same; in a tmux pane, tmux's rules, and under a screen TERM
// (GNU screen's, or tmux's default) the rules the two share.
TEST(TerminalCapabilities, TheProgramsOutputIsReadAsTheTerminalTakesIt) {
    const vt::Dialect screen_rules{.erasing_keeps_wrap = true};
    struct Case {
        const char* term;
        const char* codeset;
        const char* tmux;
        bool eight_bit_text;
        vt::Dialect dialect;
    };
    const Case cases[] = {
        {"xterm", "UTF-8", nullptr, false, {}},
        {"xterm", "ANSI_X3.4-1968", nullptr, false, {}},
        {"xterm", "ISO-8859-1", nullptr, true, {}},
        {"xterm", "KOI8-R", nullptr, true, {}},
        {"xterm", "UTF-8", "/tmp/tmux-0/default,1,0", false, vt::tmux_dialect},
        {"xterm", "UTF-8", "", false, {}},
        {"tmux-256color", "UTF-8", nullptr, false, vt::tmux_dialect},  // over ssh from a pane
        {"screen-256color", "UTF-8", "/tmp/tmux-0/default,1,0", false, vt::tmux_dialect},
        {"screen", "UTF-8", nullptr, false, screen_rules},
        {"screen.xterm-256color", "UTF-8", nullptr, false, screen_rules},
        {"screenplay", "UTF-8", nullptr, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.term) + " " + c.codeset + " TMUX=" + (c.tmux ? c.tmux : "(unset)"));
        host::TerminalFacts facts{c.term, nullptr, c.codeset, {}};
        facts.tmux = c.tmux;
        const host::TerminalCapabilities caps = host::choose_capabilities(facts);
        EXPECT_EQ(caps.eight_bit_text, c.eight_bit_text);
        EXPECT_TRUE(caps.dialect == c.dialect);
    }
}

// Entries compiled into a database of the test's own, as the terminfo compiler
// writes them, RGB and Tc as extended flags.
class TerminfoEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_directory = ::testing::TempDir() + "terminfo-" + std::to_string(::getpid());
        std::string source = m_directory + ".src";
        // The names on an entry's first line, its capabilities on indented ones.
        std::ofstream(source) << "plain-test|an ANSI terminal,\n\tcup=\\E[%i%p1%d;%p2%dH, clear=\\E[H\\E[2J,\n"
                                 "rgb-test|with 24-bit colour,\n\tRGB, cup=\\E[%i%p1%d;%p2%dH,\n"
                                 "tc-test|as tmux marks it,\n\tTc, cup=\\E[%i%p1%d;%p2%dH,\n"
                                 "glass-test|no cursor addressing,\n\tbel=^G, cr=\\r,\n";
        std::string compile = "tic -x -o '" + m_directory + "' '" + source + "' 2>&1";
        ASSERT_EQ(std::system(compile.c_str()), 0) << compile;
        ::setenv("TERMINFO", m_directory.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("TERMINFO");
        std::system(("rm -rf '" + m_directory + "' '" + m_directory + ".src'").c_str());
    }

    std::string m_directory;
};

TEST_F(TerminfoEntryTest, ReadsCursorAddressingAndDirectColour) {
    struct Row {
        const char* term;
        host::TerminfoEntry entry;
    };
    const Row rows[] = {
        {"plain-test", {true, true, false}},
        {"rgb-test", {true, true, true}},
        {"tc-test", {true, true, true}},
        {"glass-test", {true, false, false}},
        {"no-such-terminal", {false, false, false}},
        {nullptr, {false, false, false}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.term ? r.term : "(null)");
        host::TerminfoEntry e = host::read_terminfo_entry(r.term);
        EXPECT_EQ(e.found, r.entry.found);
        EXPECT_EQ(e.cursor_addressing, r.entry.cursor_addressing);
        EXPECT_EQ(e.direct_colour, r.entry.direct_colour);
    }
}

}  // namespace
