// Key translation by the 84-entry table, the one-key buffer, the shift rule, and
// typing a text into the interrupted application's keyboard buffer.
#include "screen/keyboard.hpp"

#include <cstring>

#include "pc/machine.hpp"
#include "screen/attributes.hpp"
#include "screen/popup.hpp"
#include "screen/text_screen.hpp"

namespace {

constexpr std::uint8_t table_size = 0x54;

// Indexed by make code 00h..53h; '@' for a key that yields nothing.
constexpr char translation_table[table_size + 1] =
    "@\x1b" "1234567890-=\x08\x09"        // 00h..0Fh
    "qwertyuiop[]\x0d@asdfghjkl:'@@@"     // 10h..2Bh
    "zxcvbnm,./@*\x0b "                   // 2Ch..39h
    "@@@@@@@@@@@@@"                       // 3Ah..46h: Caps Lock, F1..F10, Num Lock, Scroll Lock
    "789-456+1230.";                      // 47h..53h: the numeric keypad
static_assert(sizeof(translation_table) == table_size + 1);

constexpr const char shifted_digits[] = ")!@#$%^&*(";
constexpr std::uint8_t paste_scan_code = 0x02;

// Typing into the program and picking off its screen need a program below the
// window: a foreground run has none, and says so.
bool program_below(Context& cx) {
    if (cx.state.settings.resident) return true;
    cx.state.activation.message = ErrorCode::OnlyInTsrMode;
    return false;
}

}  // namespace

char translate_scan_code(std::uint8_t make) {
    return make < table_size ? translation_table[make] : key::no_key;
}

void deliver_key(Context& cx, std::uint8_t make) {
    KeyState& k = cx.state.keys;
    if (!popup_open(cx.state) && k.key_ready) return;  // the one-key buffer is full: dropped
    k.pending_key = translate_scan_code(make);
    k.key_ready = k.pending_key != key::no_key;
}

bool wait_for_key(Context& cx) {
    const KeyState& k = cx.state.keys;
    return popup_open(cx.state) || cx.pc.run_until([&k] { return k.key_ready; });
}

std::optional<char> read_key(Context& cx) {
    KeyState& k = cx.state.keys;
    if (!wait_for_key(cx)) return std::nullopt;
    char c = k.pending_key;
    k.key_ready = false;
    if (k.left_shift_down || k.right_shift_down) {
        if (c == '=') c = '+';
        else if (c >= '0' && c <= '9') c = shifted_digits[c - '0'];
    }
    return c;
}

void copy_text(Context& cx, const char* text) {
    cx.pc.copy_to_clipboard(text);
    cx.state.activation.message = ErrorCode::CopiedToClipboard;
    show_message(cx, ErrorCode::CopiedToClipboard);
}

void paste_text(Context& cx, const char* text) {
    ResidentState& s = cx.state;
    s.activation.message = ErrorCode::None;
    if (!program_below(cx)) return;
    // The float answer's three-digit exponent loses a leading zero after its sign: e+015
    // types e+15, e+100 stays e+100 (the zero alone is skipped, never a significant digit).
    bool float_active = s.activation.active_calculator == ActiveCalculator::Float;
    std::size_t length = std::strlen(text);
    for (std::size_t i = 0; i < length; ++i) {
        char c = text[i];
        pc::Registers regs;
        regs.set_ah(0x05);
        regs.cx = static_cast<std::uint16_t>((paste_scan_code << 8) | static_cast<std::uint8_t>(c));
        cx.pc.interrupt(0x16, regs);
        if ((c == '+' || c == '-') && float_active && i > 0 && text[i + 1] == '0') ++i;
    }
    s.residency.popup_active = false;
}

bool pick_number(Context& cx, pc::NumberKind kind, pc::PickedNumber& text) {
    text.clear();
    cx.state.activation.message = ErrorCode::None;
    if (!program_below(cx)) return false;
    const ScreenState& screen = cx.state.screen;
    const pc::NumberPick pick{kind, screen.window.left, screen.window.top, screen.window.right, screen.window.bottom,
                              inverse_attribute(screen.window_attribute)};
    return cx.pc.pick_number(pick, text);
}
