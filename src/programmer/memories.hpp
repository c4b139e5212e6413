// The ten memories: ALT-S stores the shown decimal text, ALT-L recalls it; the key
// after ALT-S or ALT-L picks the memory.
#pragma once
#include "screen/key_state.hpp"
#include "startup/resident_state.hpp"

// ALT-S and ALT-L: only on an empty entry line; the next key is taken as the memory.
void start_store(Context& cx);
void start_recall(Context& cx);
// The key after ALT-S or ALT-L: a digit picks the memory, any other key only ends it.
void store_memory(Context& cx, KeyCode key);
void recall_memory(Context& cx, KeyCode key);
// ALT-TAB.
void empty_memories(Context& cx);
