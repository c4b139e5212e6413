// The few capabilities the host asks of the terminal's terminfo entry.
#pragma once

namespace host {

struct TerminfoEntry {
    bool found = false;              // the database holds an entry of that name
    bool cursor_addressing = false;  // cup
    bool direct_colour = false;      // the RGB or Tc extension: 24-bit colour
};

// The entry of terminal type `term`, looked up as ncurses looks it up ($TERMINFO,
// ~/.terminfo, $TERMINFO_DIRS, the system's directories); not found for null.
TerminfoEntry read_terminfo_entry(const char* term);

}  // namespace host
