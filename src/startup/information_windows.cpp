// The usage and program information windows, and their lines as plain text.
#include "startup/information_windows.hpp"

#include <array>

#include "help/text_page.hpp"
#include "help/usage_lines.hpp"
#include "screen/text_screen.hpp"

namespace {

// The window and the plain listing both take these lines, so an edit shows in both. The longest,
// the first, has 45 characters: starting at column 16 it ends at column 60, inside a window whose
// right edge is 62.
constexpr std::array<const char*, 3> information_lines = {
    " Program  : TALLYPOP, The Ultimate Calculator",
    " Version  : 9.50",
    " Released : 02/06/93",
};
constexpr TextPage information_page = {14, 5, 62, 16, " TALLYPOP ", 16, 7, information_lines};

// With its blanks the text is 23 characters, which just fits between the side edges of a box from
// column 1 to 25 or 48 to 72; a longer text needs both boxes widened.
constexpr std::array<const char*, 1> press_any_key = {" PRESS ANY KEY TO EXIT "};
constexpr TextPage usage_key_box = {1, 1, 25, 3, "", 2, 2, press_any_key};
constexpr TextPage information_key_box = {48, 19, 72, 21, "", 49, 20, press_any_key};

// Both windows stand on a grey curtain over the screen saved anew.
void show_page(Context& cx, const TextPage& page, const TextPage& key_box) {
    ScreenState& s = cx.state.screen;
    // Set before the drawing calls, which are passed no colour, only the context and a page. The
    // settings are not consulted, and both values stay in place after the return.
    s.window_attribute = grey_on_black;
    s.curtain_attribute = grey_on_black;
    // The copy must come before the curtain, which covers the same 25 rows of 80 columns; in the
    // other order restore_screen would bring back the curtain.
    save_screen(cx);
    draw_curtain(cx);
    s.shadow_enabled = true;
    draw_text_page(cx, page);
    draw_text_page(cx, key_box);
}

// The lines ended by nullptr, for a host that prints them.
template <std::size_t N>
constexpr std::array<const char*, N + 1> ended(const std::array<const char*, N>& lines) {
    // The empty braces set all N + 1 pointers to null and the loop fills the first N, so the last
    // stays as the end mark: three information lines give four entries.
    std::array<const char*, N + 1> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = lines[i];
    return out;
}
// After the usage lines on --help: what the window of /? cannot hold.
constexpr auto help_lines = std::to_array<const char*>({
    "",
    "/Wn=PATH      : Print on LPTn into the file or device PATH.",
    "",
    "Long forms (-- ends the options):",
    "--help                  /?   Print this text.",
    "--version               /I   Print the program information.",
    "--hot-key=n             /Hn",
    "--foreground=n          /Fn",
    "--background=n          /Bn",
    "--curtain-foreground=n  /Cn",
    "--curtain-background=n  /Ln",
    "--float                 /X",
    "--fix=n                 /Pn",
    "--monochrome            /M",
    "--resident              /R",
    "--unload                /D",
    "--printer=n[=PATH]      /Wn[=PATH]",
    "--quiet                 /Q",
    "",
    "Keys in both calculators:",
    "ALT-1..ALT-4  : Move the window up, down, left, right.",
    "ALT-F         : Switch calculator.",
    "ALT-M         : Memory window.",
    "ALT-H         : Help; Up and Down turn the pages, ALT-Q returns.",
    "ALT-K         : Type the result into the program below (with /R).",
    "ALT-TAB       : Clear all memories.   TAB : Clear results.",
    "ESC           : Leave.   Ctrl-L : Redraw.   Ctrl-Z : Suspend.",
    "Programmers' calculator: ALT-A and, ALT-D nand, ALT-O or, ALT-X xor,",
    "  ALT-R nor, ALT-E negation, ALT-N not, ALT-T entry mode, ALT-P unsigned,",
    "  ALT-S n store in memory n, ALT-L n recall it.",
    "Float calculator: ALT-A angle mode, ALT-S hours:mins'secs, ALT-P previous",
    "  answer, ALT-D and ALT-U formula history, ALT-G print.",
    "The cursor block types the keypad digits: Home 7, Up 8, PgUp 9, Left 4,",
    "  Right 6, End 1, Down 2, PgDn 3, Ins 0, Del '.'.",
    "",
    "ALT keys: the calculators take ESC and the key, or the character with",
    "  the eighth bit set (xterm's default). The hot key over other programs",
    "  needs ESC and the key: in xterm set metaSendsEscape, in macOS Terminal",
    "  \"Use Option as Meta key\". ESCDELAY sets how long a lone ESC waits",
    "  (milliseconds, 100 by default).",
});

// These arrays live as long as the program, so the functions below can hand out bare pointers that
// a caller must not release.
constexpr auto plain_usage = ended(usage_lines);
constexpr auto plain_help = ended(help_lines);
constexpr auto plain_information = ended(information_lines);
constexpr std::array<const char*, 1> plain_none = {nullptr};

}  // namespace

void show_usage_window(Context& cx) { show_page(cx, usage_page, usage_key_box); }

void show_information_window(Context& cx) { show_page(cx, information_page, information_key_box); }

const char* const* help_option_lines() { return plain_help.data(); }

// A caller can walk the result up to nullptr without testing the result itself: None, or a value
// outside the enumeration, gets the list whose first entry is already the end mark.
const char* const* plain_lines(PlainRequest request) {
    switch (request) {
    case PlainRequest::Usage: return plain_usage.data();
    case PlainRequest::Information: return plain_information.data();
    case PlainRequest::None: break;
    }
    return plain_none.data();
}
