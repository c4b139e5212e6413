// The typing rules, the reading of the entry line and its clearing.
#include "programmer/entry.hpp"

#include "programmer/entry_field.hpp"
#include "programmer/entry_modes.hpp"
#include "programmer/number_text.hpp"
#include "programmer/programmer.hpp"
#include "programmer/value_lines.hpp"

namespace {

bool starts_with_prefix(std::string_view line) {
    return !line.empty() && prefix_mode(line.front()).has_value();
}

}  // namespace

EntryMode governing_mode(EntryMode entry_mode, std::string_view line) {
    return starts_with_prefix(line) ? *prefix_mode(line.front()) : entry_mode;
}

bool entry_accepts(EntryMode entry_mode, std::string_view line, KeyCode key) {
    // Tested before the cast to char, which could turn a larger code into a negative value or
    // another character.
    if (key > 0x7F) return false;
    const EntryModeInfo& governing = mode_info(governing_mode(entry_mode, line));
    auto c = static_cast<char>(key);
    // Lower-case hex letters only: digit_value would also take capitals.
    if (c >= 'A' && c <= 'Z') return false;
    int d = digit_value(c);
    if (d < 0 || d >= governing.radix) return false;
    // The prefix letter is part of the line but no digit, so it gets a place of its own: with a
    // limit of 8 digits, a prefixed line may reach 9 characters.
    std::size_t limit = governing.max_digits + (starts_with_prefix(line) ? 1 : 0);
    return line.size() < limit;
}

std::uint32_t read_entry(const ProgrammerState& p, std::string_view line) {
    std::string_view digits = line;
    if (p.entry_radix != 10 && starts_with_prefix(line)) digits.remove_prefix(1);
    std::uint32_t number = read_word(digits, p.entry_radix);
    // Negation comes before the complement, and the order matters: with both on, 5 becomes
    // FFFFFFFBh and then 4, while the reverse order would give 6.
    if (p.negate_entry < 0) number = 0u - number;
    if (p.complement_entry < 0) number = ~number;
    return number;
}

void type_entry_key(Context& cx, KeyCode key) {
    ResidentState& s = cx.state;
    if (entry_accepts(s.programmer.entry_mode, s.entry_line.view(), key)) {
        s.entry_line.push_back(static_cast<char>(key));
    }
}

// Changes entry_radix but leaves entry_mode alone, so that clear_entry can go back to the mode's
// own radix.
void start_prefix(Context& cx, char letter) {
    ResidentState& s = cx.state;
    std::optional<EntryMode> mode = prefix_mode(letter);
    if (!mode || !s.entry_line.empty()) return;
    s.entry_line.push_back(mode_info(*mode).prefix);
    s.programmer.entry_radix = mode_info(*mode).radix;
}

void clear_entry(Context& cx) {
    cx.state.entry_line.clear();
    cx.state.programmer.entry_radix = mode_info(cx.state.programmer.entry_mode).radix;
}

void cycle_entry_mode(Context& cx) {
    std::string_view line = cx.state.entry_line.view();
    if (!line.empty() && !(line.size() == 1 && starts_with_prefix(line))) return;
    cx.state.programmer.entry_mode = next_entry_mode(cx.state.programmer.entry_mode);
    // Must follow the mode change, as it takes the radix from the new mode; it also drops a lone
    // prefix letter.
    clear_entry(cx);
    draw_entry_cursor(cx);
}

void delete_entry_character(Context& cx) {
    ResidentState& s = cx.state;
    if (!s.entry_line.empty()) {
        s.entry_line.pop_back();
        // A lone "-" counts as empty. Clearing also ends a deleted prefix's radix.
        if (s.entry_line.empty() || s.entry_line == "-") clear_entry(cx);
    }
    if (!s.entry_line.empty()) return;  // the key step's refresh shows the shorter line
    blank_entry_field(cx);
    draw_entry_cursor(cx);
    // Also reached by a BACKSPACE on a line already empty, which therefore zeroes the value too.
    s.programmer.value = 0;
    show_value_lines(cx);
}
