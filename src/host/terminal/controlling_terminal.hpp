// The device number of the process's controlling terminal, read from /proc, which
// names the terminal even when no descriptor of it is open; and the terminal itself.
#pragma once
#include <optional>
#include <string_view>
#include <sys/types.h>

#include "host/fd.hpp"

namespace host {

// The terminal field of a /proc/PID/stat line: 0 for none, nullopt when the line
// is malformed. The command name in parentheses may hold spaces and ')'.
std::optional<dev_t> stat_line_terminal(std::string_view stat_line);

// False when this process has no controlling terminal, or /proc cannot say.
bool controlling_terminal(dev_t& out);

// /dev/tty, for reading and writing: invalid when there is none.
Fd open_controlling_terminal();

}  // namespace host
