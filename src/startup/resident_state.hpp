// The one state TALLYPOP keeps, initialised once and kept between pop-ups.
#pragma once
#include "floatcalc/float_calculator_state.hpp"
#include "formula/formula_state.hpp"
#include "help/help_state.hpp"
#include "pc/fixed_text.hpp"
#include "programmer/programmer_state.hpp"
#include "screen/key_state.hpp"
#include "screen/screen_state.hpp"
#include "startup/activation_state.hpp"
#include "startup/residency_state.hpp"
#include "startup/settings_state.hpp"

inline constexpr std::size_t entry_line_capacity = 39;

struct ResidentState {
    Settings settings;
    ScreenState screen;
    KeyState keys;
    ActivationState activation;
    HelpState help;
    ResidencyState residency;
    FixedText<entry_line_capacity> entry_line;  // shared by both calculators
    ProgrammerState programmer;
    FloatCalculator float_calc;
    FloatMemories float_memories;
    formula::EngineState engine;
};

namespace pc {
class Machine;
}

// What every operation that draws or changes state takes.
struct Context {
    ResidentState& state;
    pc::Machine& pc;
};

// An operation of a higher folder handed to a lower one, which may not name it: the
// calculator's redraw a window move calls, the switch a calculator's ALT-F calls.
// It returns the arithmetic fault that abandoned it (a redraw evaluates formulas
// again), or Fault::None; a caller stops at a fault and returns it, up to the key
// step, which shows it.
using Operation = formula::Fault (*)(Context& cx);

constexpr bool faulted(formula::Fault fault) { return fault != formula::Fault::None; }
