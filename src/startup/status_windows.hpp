// The status windows of loading and unloading, and their timed wait.
#pragma once
#include "startup/resident_state.hpp"

enum class StatusWindow { AlreadyLoaded, Installed, Removed, CannotBeRemoved, NotFound };

void show_status_window(Context& cx, StatusWindow window);
// One timer tick off a status window's wait, from whichever tick handler is installed.
void count_status_tick(ResidencyState& r);
// Waits at most that many seconds, 18 ticks a second, for a key or ALT.
void wait_status(Context& cx, int seconds);
