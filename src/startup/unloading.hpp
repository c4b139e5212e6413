// Finding a resident copy through the multiplex interrupt, and removing it.
#pragma once
#include "startup/resident_state.hpp"
#include "startup/status_windows.hpp"

// The install check: whether a resident copy answers on INT 2Fh.
bool resident_copy_answers(Context& cx);
// Asks a resident copy to unhook itself and frees its memory and environment when
// it agrees. Answers the status window of the outcome: Removed, CannotBeRemoved
// or NotFound.
StatusWindow remove_resident_copy(Context& cx);
