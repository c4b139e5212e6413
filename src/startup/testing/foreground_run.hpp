// A fresh machine and state with the program started as from a command line, and
// keys typed as a keyboard sends them; the screen is read cell by cell.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "pc/machine.hpp"
#include "pc/testing/memory_printer.hpp"
#include "pc/testing/scripted_source.hpp"
#include "startup/resident_state.hpp"

namespace testing_support {

struct RunOptions {
    int columns = 80;
    bool monochrome = false;
    bool residency_available = false;
};

class ForegroundRun {
public:
    // Starts the program with these arguments (the program's name not included) and
    // runs it up to its first wait for a key: the calculator is drawn.
    explicit ForegroundRun(std::initializer_list<const char*> args = {}, RunOptions options = {});
    ForegroundRun(const ForegroundRun&) = delete;
    ForegroundRun& operator=(const ForegroundRun&) = delete;

    // Types keys and runs key steps until the script is used up. Plain characters
    // are typed with shift where the US layout needs it ('+' is shift-=, '*' the
    // keypad star); named keys in angle brackets: <enter> <esc> <tab> <bs> <alt-X>
    // (X a character: <alt-a>, <alt-1>, <alt-tab>), <up> <down> <left> <right>
    // (the E0h cursor block), <shift-down>: ...; <alt> and </alt>: ALT alone
    // pressed and released. "\r" is ENTER, "\t" TAB, "\b" BACKSPACE, "\x1b" ESC.
    // A name none of these, an unclosed "<" or a character no key types fails the test.
    void type(const char* keys);
    // Scan codes as they are, then key steps as for type().
    void scan_codes(std::initializer_list<std::uint8_t> codes);
    // Timer ticks, then key steps as for type().
    void ticks(int count);

    // The screen: characters of a row (CP437 bytes, screen_columns wide), a piece
    // of it, one cell's attribute; rows and columns are the screen's.
    std::string row(int row) const;
    std::string text_at(int column, int row, int length) const;
    std::uint8_t character_at(int column, int row) const;
    std::uint8_t attribute_at(int column, int row) const;
    // Relative to the calculator window: row from window_top, column from window_left.
    std::string window_text(int row, int column, int length) const;
    // The 27 cells of the message line, trailing blanks removed.
    std::string message_line() const;

    bool ended() const { return m_exit_code.has_value(); }
    int exit_code() const { return m_exit_code.value_or(-1); }

    ResidentState& state() { return m_state; }
    const ResidentState& state() const { return m_state; }
    pc::Machine& pc() { return m_pc; }
    pc::testing::ScriptedSource& script() { return m_script; }
    pc::testing::MemoryPrinter& printer(int index) { return m_printers[index]; }
    Context context() { return Context{m_state, m_pc}; }

private:
    void run_steps();

    pc::testing::ScriptedSource m_script;
    pc::Machine m_pc;
    ResidentState m_state{};
    pc::testing::MemoryPrinter m_printers[pc::printer_ports];
    std::optional<int> m_exit_code;
    bool m_in_loop = false;
};

// Scan codes for a key text in the notation of ForegroundRun::type.
void script_keys(pc::testing::ScriptedSource& script, const char* keys);

}  // namespace testing_support
