// Reading the entry through the terminfo library, which is left with no terminal set.
#include "host/terminfo_entry.hpp"

#include <unistd.h>

// Last: it defines macros named after capabilities (columns, lines, ...).
#include <term.h>

namespace host {

namespace {

// The library answers -1 for a name of another type, 0 for an absent one.
bool has_string(const char* name) {
    const char* value = ::tigetstr(name);
    return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

}  // namespace

TerminfoEntry read_terminfo_entry(const char* term) {
    TerminfoEntry entry;
    if (term == nullptr || *term == '\0') return entry;
    int status = 0;  // 1: found; 0: no such entry; -1: no database
    if (::setupterm(term, STDOUT_FILENO, &status) != 0 || status != 1) return entry;
    entry.found = true;
    entry.cursor_addressing = has_string("cup");
    // RGB is a flag in most entries, a number (bits per colour) in some.
    entry.direct_colour = ::tigetflag("RGB") > 0 || ::tigetflag("Tc") > 0 || ::tigetnum("RGB") > 0;
    ::del_curterm(cur_term);
    return entry;
}

}  // namespace host
