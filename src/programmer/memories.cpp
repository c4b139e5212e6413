// Storing and recalling, with the "Str" and "rcL" marks lit while a memory key is awaited.
#include "programmer/memories.hpp"

#include <optional>

#include "programmer/entry_field.hpp"
#include "programmer/layout.hpp"
#include "programmer/memory_display.hpp"
#include "programmer/number_text.hpp"
#include "screen/attributes.hpp"
#include "screen/text_screen.hpp"

namespace {

struct Mark {
    int column;
    const char* text;
};
constexpr Mark store_mark = {layout::store_mark_column, "Str"};
constexpr Mark recall_mark = {layout::recall_mark_column, "rcL"};

void draw_mark(Context& cx, Mark mark, bool lit) {
    const ScreenState& s = cx.state.screen;
    Attribute a = lit ? message_attribute(s.window_attribute) : s.window_attribute;
    write_text(cx, s.window.left + mark.column, s.window.top + layout::marks_row, a, mark.text);
}

// The memory a key picks: its character a digit, with or without ALT.
std::optional<int> memory_number(KeyCode key) {
    auto c = static_cast<char>(key & 0xFF);
    if (c < '0' || c > '9') return std::nullopt;
    return c - '0';
}

void redraw_memories(Context& cx) {
    if (cx.state.programmer.memory_display_shown) draw_memory_display(cx);
}

}  // namespace

void start_store(Context& cx) {
    ProgrammerState& p = cx.state.programmer;
    if (cx.state.entry_line.empty()) {
        p.recall_pending = false;
        p.store_pending = true;
        draw_mark(cx, store_mark, true);
    }
    redraw_memories(cx);
}

void start_recall(Context& cx) {
    ProgrammerState& p = cx.state.programmer;
    if (!cx.state.entry_line.empty()) return;
    p.store_pending = false;
    p.recall_pending = true;
    draw_mark(cx, recall_mark, true);
}

void store_memory(Context& cx, KeyCode key) {
    ProgrammerState& p = cx.state.programmer;
    if (std::optional<int> n = memory_number(key)) p.memories[*n].assign(p.decimal_text.view());
    p.store_pending = false;
    draw_mark(cx, store_mark, false);
    redraw_memories(cx);
}

void recall_memory(Context& cx, KeyCode key) {
    ProgrammerState& p = cx.state.programmer;
    if (std::optional<int> n = memory_number(key)) {
        std::string_view stored = p.memories[*n].view();
        // Memories hold decimal texts: in another radix the stored number is written
        // in that radix's digits, so that it reads back as the same word.
        if (p.entry_radix == 10 || stored.empty()) cx.state.entry_line.assign(stored);
        else cx.state.entry_line.assign(word_text(read_word(stored, 10), p.entry_radix).view());
        write_entry_line(cx);
        draw_entry_cursor(cx);
    }
    p.recall_pending = false;
    draw_mark(cx, recall_mark, false);
    redraw_memories(cx);
}

void empty_memories(Context& cx) {
    for (auto& memory : cx.state.programmer.memories) memory.clear();
}
