// The calculator that takes the keys. Each calculator exports only its own
// operations; choosing between them and handing the window from one to the other
// happen here, above both. Each returns the fault that abandoned it, or Fault::None.
#pragma once
#include "startup/resident_state.hpp"

// The active calculator's step for current_key.
formula::Fault active_calculator_key(Context& cx);
// Its full redraw when a pop-up opens; the float calculator's evaluates the previous
// formula again.
formula::Fault redraw_active_calculator(Context& cx);
// The float calculator made the active one, and its first step run: it draws the
// calculator, or while a resident copy is being installed only sets it up.
formula::Fault activate_float_calculator(Context& cx);
// ALT-F in either calculator: the other one takes the window and draws itself at once.
formula::Fault switch_calculator(Context& cx);
