// Whether a resident pop-up is open over the application (never in a foreground run):
// it decides the shadow, the window's limits, the saved screen's part in a redraw and
// how keys are buffered.
#pragma once
#include "startup/resident_state.hpp"

inline bool popup_open(const ResidentState& s) { return s.settings.resident && s.residency.popup_active; }
