// Typing, reading and clearing the entry line of the programmers' calculator.
#pragma once
#include <cstdint>
#include <string_view>

#include "programmer/programmer_state.hpp"
#include "screen/key_state.hpp"
#include "startup/resident_state.hpp"

// The mode whose digits may be typed: the prefix letter's if the line starts with
// one, else the entry mode.
EntryMode governing_mode(EntryMode entry_mode, std::string_view line);
// Whether key is a digit of the governing radix and the line is shorter than its limit.
bool entry_accepts(EntryMode entry_mode, std::string_view line, KeyCode key);
// The number the line denotes in entry_radix, with the modifiers applied.
std::uint32_t read_entry(const ProgrammerState& p, std::string_view line);

// Appends key when entry_accepts; draws nothing.
void type_entry_key(Context& cx, KeyCode key);
// "x", "o" or "l" on an empty line: the line becomes that letter and is read in its radix.
void start_prefix(Context& cx, char letter);
// ALT-T: the next entry mode, only while the line holds nothing or a prefix letter.
void cycle_entry_mode(Context& cx);
// BACKSPACE: the last character removed; an empty line shows the value 0.
void delete_entry_character(Context& cx);
