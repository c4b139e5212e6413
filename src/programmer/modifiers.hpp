// The negation (ALT-E) and not (ALT-N) modifiers of the number being typed; they
// exclude each other.
#pragma once
#include <cstdint>

#include "startup/resident_state.hpp"

enum class Modifier : std::uint8_t { Negate, Complement };

// Turns the modifier on with its name lit, or off with no name lit at all; the
// other modifier goes off. The key step's refresh then reads the entry again.
void toggle_modifier(Context& cx, Modifier modifier);
