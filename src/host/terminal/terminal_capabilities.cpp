// The capability choice, and the environment, locale and terminfo it reads.
#include "host/terminal/terminal_capabilities.hpp"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <string_view>
#include <strings.h>

namespace host {

namespace {

// The name, or the name and a variant after '-' (or '.', as GNU screen names
// the entries it makes for the terminal outside: screen.xterm-256color).
bool is_type(std::string_view term, std::string_view name) {
    if (term.substr(0, name.size()) != name) return false;
    return term.size() == name.size() || term[name.size()] == '-' || term[name.size()] == '.';
}

// These pass no 24-bit colour whatever COLORTERM says: GNU screen shows none at all.
bool lacks_true_colour(std::string_view term) {
    return is_type(term, "screen") || is_type(term, "linux") || term.substr(0, 2) == "vt";
}

bool offers_true_colour(const char* colorterm) {
    return colorterm != nullptr && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
}

bool is_utf8(const char* codeset) {
    return codeset != nullptr && (::strcasecmp(codeset, "UTF-8") == 0 || ::strcasecmp(codeset, "utf8") == 0);
}

// The C locale's codeset, as the C libraries name it.
bool is_ascii(const char* codeset) {
    return codeset == nullptr || ::strcasecmp(codeset, "ANSI_X3.4-1968") == 0 || ::strcasecmp(codeset, "ASCII") == 0 ||
           ::strcasecmp(codeset, "US-ASCII") == 0 || std::strcmp(codeset, "646") == 0;
}

// A tmux pane says so in TMUX; its TERM is "tmux" or, by default, "screen", which
// GNU screen's is too. Both keep a wait to wrap after an erase.
vt::Dialect dialect_of(std::string_view term, const char* tmux) {
    if ((tmux != nullptr && tmux[0] != '\0') || is_type(term, "tmux")) return vt::tmux_dialect;
    if (is_type(term, "screen")) return vt::Dialect{.erasing_keeps_wrap = true};
    return vt::Dialect{};
}

}  // namespace

TerminalCapabilities choose_capabilities(const TerminalFacts& facts) {
    std::string_view term = facts.term != nullptr ? facts.term : "";
    TerminalCapabilities caps;
    bool true_colour = (offers_true_colour(facts.colorterm) && !lacks_true_colour(term)) || facts.terminfo.direct_colour;
    caps.colour = true_colour ? ColourMode::TrueColour : ColourMode::Palette16;
    caps.utf8 = is_utf8(facts.codeset);
    caps.eight_bit_text = !caps.utf8 && !is_ascii(facts.codeset);
    caps.dialect = dialect_of(term, facts.tmux);
    caps.glyphs = caps.utf8 ? GlyphSet::Utf8 : GlyphSet::Ascii;
    caps.addressable = !term.empty() && term != "dumb" && (!facts.terminfo.found || facts.terminfo.cursor_addressing);
    return caps;
}

TerminalFacts read_terminal_facts() {
    std::setlocale(LC_CTYPE, "");
    TerminalFacts facts;
    facts.term = std::getenv("TERM");
    facts.colorterm = std::getenv("COLORTERM");
    facts.codeset = ::nl_langinfo(CODESET);
    facts.tmux = std::getenv("TMUX");
    facts.terminfo = read_terminfo_entry(facts.term);
    return facts;
}

}  // namespace host
