// The usage window of /? and the program information window of /I.
#pragma once
#include "startup/resident_state.hpp"

// Each screen up to its wait for a key: grey on black over a grey curtain, with
// its "PRESS ANY KEY TO EXIT" box.
void show_usage_window(Context& cx);
void show_information_window(Context& cx);
