// The formula history: storing a formula, scrolling through the stored ones, and
// clearing it together with the result memories.
#include "floatcalc/float_memories.hpp"

#include "floatcalc/float_fields.hpp"

void store_formula(Context& cx, const char* text) {
    FloatMemories& m = cx.state.float_memories;
    if (m.history_count == history_slots) {
        for (int i = 1; i < history_slots; ++i) m.formula_history[i - 1] = m.formula_history[i];
        m.history_count = history_slots - 1;
    }
    m.formula_history[m.history_count].assign(text);
    ++m.history_count;
}

// Both directions wrap around; the position history_count (after the newest)
// is left by the first step either way.
void scroll_history(Context& cx, int direction) {
    FloatMemories& m = cx.state.float_memories;
    int count = m.history_count;
    int position = m.history_position;
    if (direction == scroll_back) {
        if (--position < 0) position = count - 1;
    } else {
        if (++position >= count) position = 0;
    }
    if (count == 0) {
        m.history_position = 0;
        return;
    }
    m.history_position = static_cast<std::int8_t>(position);
    cx.state.entry_line.assign(m.formula_history[position].view());
    floatcalc::show_entry_line(cx);
}

void clear_memories(Context& cx) {
    cx.state.float_memories = FloatMemories{};
}
