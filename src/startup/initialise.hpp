// The initial value of every field, in order, and the hooks installed.
#pragma once
#include "startup/resident_state.hpp"

void initialise(Context& cx);
