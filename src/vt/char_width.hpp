// How many cells a character takes on the terminal, and whether the terminal keeps it
// at all: the one width table of the screen model and the host.
#pragma once

namespace vt {

// 2 for a wide character, 0 for one that joins the cell before it (a combining mark, a
// zero-width space or joiner, a variation selector), 1 otherwise. A character that
// is_printable() refuses also answers 0, as the cursor does not move for it; ask
// is_printable() first, since such a character is dropped rather than joined.
int char_width(char32_t c);

// False for what the terminal shows as nothing and does not store: C0 and C1 controls,
// DEL, surrogates, noncharacters, unassigned code points, anything past U+10FFFF.
bool is_printable(char32_t c);

// Both in one look-up: -1 for a character is_printable() refuses, else its width.
int printed_width(char32_t c);

}  // namespace vt
