// Moving the calculator window, and parking it above a memory window.
#pragma once
#include "startup/resident_state.hpp"

// 1 up, 2 down, 3 left, 4 right; turns help pages while help is shown.
void move_window(Context& cx, int direction);
void park_window(Context& cx);
void unpark_window(Context& cx);
// Either calculator's memory window: the frame at its fixed place below the
// parked window, rows 11..24 and columns 0..79, without a shadow.
void draw_memory_window_frame(Context& cx);
