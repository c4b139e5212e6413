// A broken promise ends the fuzz program at once, in release builds too.
#pragma once

namespace fuzzing {

inline void require(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace fuzzing
