// The float calculator's keys that evaluate a formula and show its answer; each
// returns the fault that abandoned it, or Fault::None.
#pragma once
#include "startup/resident_state.hpp"

namespace floatcalc {

// ENTER with a formula on the entry line.
formula::Fault enter_formula(Context& cx);
// ALT-P: the previous formula's answer appended to the entry line, if it fits.
formula::Fault recall_previous_result(Context& cx);

}  // namespace floatcalc
