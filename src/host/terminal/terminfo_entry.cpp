// Reading the entry through the terminfo library, loaded for that alone: a
// resident copy runs for hours and needs none of it after start-up, so the
// library is unloaded again, with no terminal left set in it.
#include "host/terminal/terminfo_entry.hpp"

#include <dlfcn.h>
#include <unistd.h>

// Last: it defines macros named after capabilities (columns, lines, ...).
#include <term.h>

namespace host {

namespace {

class TerminfoLibrary {
public:
    TerminfoLibrary()
        : m_handle(::dlopen(TALLYPOP_TINFO_SONAME, RTLD_NOW | RTLD_LOCAL | (TALLYPOP_TINFO_STAYS_MAPPED ? RTLD_NODELETE : 0))) {}
    ~TerminfoLibrary() {
        if (m_handle != nullptr) ::dlclose(m_handle);
    }
    TerminfoLibrary(const TerminfoLibrary&) = delete;
    TerminfoLibrary& operator=(const TerminfoLibrary&) = delete;

    template <class Function>
    Function* find(const char* name) const {
        return m_handle == nullptr ? nullptr : reinterpret_cast<Function*>(::dlsym(m_handle, name));
    }

private:
    void* m_handle;
};

}  // namespace

// Without the library every answer is "not found": the terminal is then taken
// as one that can move its cursor, with no colours beyond what TERM tells.
TerminfoEntry read_terminfo_entry(const char* term) {
    TerminfoEntry entry;
    if (term == nullptr || *term == '\0') return entry;
    const TerminfoLibrary library;
    auto* set_up = library.find<int(const char*, int, int*)>("setupterm");
    auto* string_of = library.find<char*(const char*)>("tigetstr");
    auto* flag_of = library.find<int(const char*)>("tigetflag");
    auto* number_of = library.find<int(const char*)>("tigetnum");
    auto* delete_terminal = library.find<int(TERMINAL*)>("del_curterm");
    auto* current = library.find<TERMINAL*>("cur_term");
    if (!set_up || !string_of || !flag_of || !number_of || !delete_terminal || !current) return entry;
    int status = 0;  // 1: found; 0: no such entry; -1: no database
    if (set_up(term, STDOUT_FILENO, &status) != 0 || status != 1) return entry;
    entry.found = true;
    // The library answers -1 for a name of another type, 0 for an absent one.
    const char* cup = string_of("cup");
    entry.cursor_addressing = cup != nullptr && cup != reinterpret_cast<const char*>(-1);
    // RGB is a flag in most entries, a number (bits per colour) in some.
    entry.direct_colour = flag_of("RGB") > 0 || flag_of("Tc") > 0 || number_of("RGB") > 0;
    delete_terminal(*current);
    return entry;
}

}  // namespace host
