// What the terminal can show, read from the environment rather than assumed: its
// colours, the glyphs its locale takes, and whether it can be drawn on at all.
// The foreground run and a resident copy's pop-up draw by the same choice.
#pragma once
#include "host/terminal/terminfo_entry.hpp"
#include "host/writer/cp437_glyphs.hpp"
#include "host/writer/sgr.hpp"
#include "vt/screen_model.hpp"

namespace host {

// What the choice is made from.
struct TerminalFacts {
    const char* term = nullptr;       // TERM; null when unset
    const char* colorterm = nullptr;  // COLORTERM
    const char* codeset = nullptr;    // the locale's, as nl_langinfo(CODESET) names it
    TerminfoEntry terminfo;           // of TERM
    const char* tmux = nullptr;       // TMUX: set in a tmux pane
};

struct TerminalCapabilities {
    ColourMode colour = ColourMode::Palette16;
    bool utf8 = true;                  // the locale's codeset: input from 80h on is UTF-8
    // The locale's codeset is an 8-bit one other than ASCII (Latin-1, KOI8-R...):
    // a program's output is read in it. Otherwise, under LANG=C too, it is UTF-8.
    bool eight_bit_text = false;
    // The rules the screen model follows where terminals differ (invalid UTF-8,
    // the soft reset, a wait to wrap after an erase): tmux's in a tmux pane (TMUX
    // set, or a tmux TERM where the variable did not come along: ssh, sudo), the
    // rules tmux and GNU screen share under a screen TERM, xterm's otherwise.
    vt::Dialect dialect;
    GlyphSet glyphs = GlyphSet::Utf8;  // ASCII where the locale is not UTF-8
    bool addressable = true;           // the cursor can be moved: the calculator can be drawn
};

// True colour where COLORTERM offers it and TERM is none known to lack it (GNU
// screen, the Linux console, the VTs), or where the terminfo entry says so. A
// terminal that is dumb, or whose entry has no cursor addressing, is not
// addressable; one with no entry is taken to speak ANSI.
TerminalCapabilities choose_capabilities(const TerminalFacts& facts);

// The facts of this process's terminal; sets the locale's character type from
// the environment first.
TerminalFacts read_terminal_facts();

}  // namespace host
