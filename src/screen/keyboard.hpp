// Scan codes to characters and KeyCodes, the one-key buffer, and typing a result
// into the interrupted application.
#pragma once
#include <cstdint>
#include <optional>

#include "pc/host_services.hpp"
#include "startup/resident_state.hpp"

// The character of a make code by the 84-entry table; key::no_key for none,
// and for every code from 54h up.
char translate_scan_code(std::uint8_t make);

// Key delivery: a make code below 54h goes into the one-key buffer. In a foreground
// run a key that arrives while one waits is dropped; in a pop-up it overwrites it.
void deliver_key(Context& cx, std::uint8_t make);

// In a foreground run, waits until the one-key buffer holds a key; false once events
// end first. In a pop-up the key has come with the interrupt: no wait.
bool wait_for_key(Context& cx);
// Takes the waiting key (waiting for it in a foreground run) with the shift rule
// applied; none once events end without a key.
std::optional<char> read_key(Context& cx);

// Types text into the application's keyboard buffer and closes the pop-up;
// in a foreground run sets message 1 and types nothing.
void paste_text(Context& cx, const char* text);
// ALT-C: the text goes to the host's clipboard whole, and the message line says so.
void copy_text(Context& cx, const char* text);
// ALT-V: a number of the kind picked off the program's screen, the picking starting
// near the window; false when none was. In a foreground run sets message 1 and picks none.
bool pick_number(Context& cx, pc::NumberKind kind, pc::PickedNumber& text);
