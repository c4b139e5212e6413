// ALT-V in the programmers' calculator: a number picked off the program's screen,
// entered as if typed in the entry radix.
#pragma once
#include <cstdint>
#include <string_view>

#include "startup/resident_state.hpp"

// The word a picked number denotes: one with a 0x, 0o or 0b prefix and only the
// digits of that radix after it in its own radix, any other in `radix`; more than
// 32 bits saturate to FFFFFFFFh, as an entry does.
std::uint32_t picked_word(std::string_view text, unsigned radix);
// The entry line takes the picked word's digits in its radix (after a prefix
// letter it starts with) and is written again; the key step's refresh shows it.
void enter_picked_number(Context& cx);
