// Moving the calculator window, and parking it above a memory window.
#pragma once
#include "startup/resident_state.hpp"

// 1 up, 2 down, 3 left, 4 right; turns help pages while help is shown.
void move_window(Context& cx, int direction);
void park_window(Context& cx);
void unpark_window(Context& cx);
