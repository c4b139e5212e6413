// The usage window of /? and the program information window of /I, and their texts
// as plain lines.
#pragma once
#include "startup/resident_state.hpp"

// Each screen up to its wait for a key: grey on black over a grey curtain, with
// its "PRESS ANY KEY TO EXIT" box.
void show_usage_window(Context& cx);
void show_information_window(Context& cx);

enum class PlainRequest { None, Usage, Information };
// The texts of the usage and information windows, one line an entry, ended by nullptr.
const char* const* plain_lines(PlainRequest request);
// What --help prints after the usage window's lines: the long options, /Wn=PATH,
// the keys and how a terminal sends ALT; ended by nullptr.
const char* const* help_option_lines();
