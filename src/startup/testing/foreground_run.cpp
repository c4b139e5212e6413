// The test fixture: the program started on a scripted machine, keys typed as scan
// codes, key steps run until the script is used up.
#include "startup/testing/foreground_run.hpp"

#include <cstring>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "pc/us_keyboard.hpp"
#include "startup/key_loop.hpp"
#include "startup/start_up.hpp"
#include "startup/testing/state_bench.hpp"

namespace testing_support {

namespace {

// Turns a text of keys into scan codes on a scripted source and runs the program's key steps over
// them. The constructor starts the program; unless start-up ends it, m_in_loop goes true. Typed
// keys, raw codes and ticks all follow one path: they are added to m_script, then run_steps
// consumes them. Once m_in_loop is false, further input is still scripted but no step runs. The
// reading methods look at the machine's cells as the last step left them.
struct NamedKey {
    const char* name;
    std::uint8_t make;
    bool extended;
};
constexpr NamedKey named_keys[] = {
    {"enter", pc::enter_make, false}, {"esc", pc::esc_make, false},  {"tab", pc::tab_make, false},
    {"bs", pc::backspace_make, false}, {"up", 0x48, true},            {"down", 0x50, true},
    {"left", 0x4B, true},              {"right", 0x4D, true},         {"home", 0x47, true},
    {"end", 0x4F, true},               {"pgup", 0x49, true},          {"pgdn", 0x51, true},
    {"f1", 0x3B, false},
};

// An extended key sends its prefix before the release as well as before the press: <up> becomes
// prefix, 48h, prefix, 48h with the break bit.
void press(pc::testing::ScriptedSource& script, std::uint8_t make, bool extended) {
    if (extended) script.key(pc::extended_prefix);
    script.key(make);
    if (extended) script.key(pc::extended_prefix);
    script.key(static_cast<std::uint8_t>(make | pc::break_bit));
}

const NamedKey* find_named(std::string_view name) {
    for (const NamedKey& k : named_keys) {
        if (name == k.name) return &k;
    }
    return nullptr;
}

// One named key; false, with nothing scripted, when the name is none of ours.
bool script_named(pc::testing::ScriptedSource& script, std::string_view name) {
    // Bare ALT has no release of its own: after <alt> it stays down for the keys that follow,
    // until </alt>.
    if (name == "alt") {
        script.press_alt();
        return true;
    }
    if (name == "/alt") {
        script.release_alt();
        return true;
    }
    // At most one modifier is taken off. In "alt-shift-a" the rest is "shift-a", which is neither
    // in the table nor one character, so the name is refused.
    const bool alt = name.starts_with("alt-");
    const bool shift = name.starts_with("shift-");
    const std::string_view rest = alt ? name.substr(4) : shift ? name.substr(6) : name;
    const NamedKey* named = find_named(rest);
    // With a modifier, one character names its key: <alt-a>, <alt-1>.
    const bool character = named == nullptr && (alt || shift) && rest.size() == 1 &&
                           pc::key_for_character(rest[0]).has_value();
    // Refuse before the first code is scripted; a later return would leave ALT or shift held down
    // for the rest of the script.
    if (named == nullptr && !character) return false;
    if (alt) script.press_alt();
    if (shift) script.key(pc::left_shift_make);
    if (named != nullptr) {
        press(script, named->make, named->extended);
    } else {
        script.type_character(rest[0]);
    }
    if (shift) script.key(pc::left_shift_make | pc::break_bit);
    if (alt) script.release_alt();
    return true;
}

}  // namespace

// A "<" always opens a named key: an unclosed one or a name that is none of ours
// fails the test, so that a mistyped name cannot pass as the characters it spells.
void script_keys(pc::testing::ScriptedSource& script, const char* keys) {
    for (const char* p = keys; *p != '\0'; ++p) {
        if (*p != '<') {
            script.type_character(*p);
            continue;
        }
        const char* close = std::strchr(p + 1, '>');
        if (close == nullptr) {
            ADD_FAILURE() << "a \"<\" opens no named key in \"" << keys << "\"";
            return;
        }
        const std::string_view name(p + 1, static_cast<std::size_t>(close - p - 1));
        // A bad name is reported without stopping: the keys after its ">" are still scripted,
        // while an unclosed "<" ends the text there.
        if (!script_named(script, name)) ADD_FAILURE() << "no key is named <" << name << "> in \"" << keys << "\"";
        // The loop's ++p then steps over the ">".
        p = close;
    }
}

ForegroundRun::ForegroundRun(std::initializer_list<const char*> args, RunOptions options)
    : m_pc(m_script, options.columns) {
    // The machine's settings and printers must be in place before start_up runs.
    m_pc.set_monochrome(options.monochrome);
    m_pc.set_residency_available(options.residency_available);
    for (int i = 0; i < pc::printer_ports; ++i) m_pc.attach_printer(i, &m_printers[i]);
    std::vector<const char*> argv{"tallypop"};
    argv.insert(argv.end(), args.begin(), args.end());
    // argv ends in a null pointer that argc leaves out: with one argument the vector holds three
    // entries and argc is 2.
    argv.push_back(nullptr);
    Context cx = context();
    std::optional<int> ended = start_up(cx, static_cast<int>(argv.size() - 1), argv.data());
    if (ended) {
        m_exit_code = ended;
        return;
    }
    m_in_loop = true;
    // run_steps takes key::esc in this field as the end of the run, so it starts out as none.
    m_state.activation.current_key = key::none;
}

void ForegroundRun::run_steps() {
    Context cx = context();
    while (m_in_loop && !m_script.empty()) {
        // A false step leaves m_in_loop set and no exit code, so the next type(), scan_codes() or
        // ticks() goes on stepping with whatever the script still holds.
        if (!guarded_key_step(cx)) break;
        if (m_state.activation.current_key == key::esc) {
            // ESC ends the run for good; codes scripted after it are not stepped through.
            m_in_loop = false;
            m_exit_code = finish_foreground(cx);
        }
    }
}

void ForegroundRun::type(const char* keys) {
    script_keys(m_script, keys);
    run_steps();
}

void ForegroundRun::scan_codes(std::initializer_list<std::uint8_t> codes) {
    // No releases or prefixes are added here: the caller lists each one.
    for (std::uint8_t code : codes) m_script.key(code);
    run_steps();
}

void ForegroundRun::ticks(int count) {
    m_script.ticks(count);
    run_steps();
}

std::string ForegroundRun::row(int row) const {
    return text_at(0, row, m_pc.column_count());
}

std::string ForegroundRun::text_at(int column, int row, int length) const {
    return screen_text(m_pc, column, row, length);
}

std::uint8_t ForegroundRun::character_at(int column, int row) const {
    return m_pc.cell_character(column, row);
}

std::uint8_t ForegroundRun::attribute_at(int column, int row) const {
    return m_pc.cell_attribute(column, row);
}

std::string ForegroundRun::window_text(int row, int column, int length) const {
    const WindowRect& w = m_state.screen.window;
    // The window's corner is read at each call, so the same row and column follow a window that
    // has moved. Row comes first here, column first in text_at.
    return text_at(w.left + column, w.top + row, length);
}

std::string ForegroundRun::message_line() const {
    const ScreenState& s = m_state.screen;
    std::string text = window_text(s.message_row, s.message_column, 27);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace testing_support
