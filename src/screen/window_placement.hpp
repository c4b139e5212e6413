// Moving the calculator window, and parking it above a memory window.
#pragma once
#include "startup/resident_state.hpp"

// What a window move calls in the folders above, handed down by the calculator that
// moves: the help's page turn, and the calculator's own full redraw.
struct WindowMoveCalls {
    void (*turn_help_page)(Context& cx, int direction);
    Operation redraw;
};

// 1 up, 2 down, 3 left, 4 right; turns help pages while help is shown. These and
// the others that take an Operation return its fault.
formula::Fault move_window(Context& cx, int direction, const WindowMoveCalls& calls);
// Whether the memory window of the active calculator is open.
bool memory_window_open(const ResidentState& st);

void park_window(Context& cx);
void unpark_window(Context& cx);
// ALT-M in either calculator: its memory window opened below the parked window, or
// closed and the window put back where it stood; then the calculator redrawn.
formula::Fault toggle_memory_window(Context& cx, bool& shown, Operation redraw);
// Either calculator's memory window: the frame at its fixed place below the
// parked window, rows 11..24 and columns 0..79, without a shadow.
void draw_memory_window_frame(Context& cx);

// A calculator's full redraw where its window now stands: in a pop-up the saved
// screen is put back first, so the window leaves no trace at its old place.
formula::Fault redraw_window(Context& cx, Operation redraw);
