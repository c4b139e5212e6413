// Fuzzes the pop-up's drawing over a program's screen: any program output, fed to
// the mirror and to the user's terminal alike, then text memory changed at random
// frame after frame. While it is open every changed cell shows text memory and every
// other cell the program's; once text memory is the program's again the terminal is
// the mirror again, cursor and pen included, and the program's next output lands
// on both alike.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <vterm.h>

#include "host/vterm_input_guard.hpp"
#include "host/glyph_widths.hpp"
#include "host/null_source.hpp"
#include "host/output_scanner.hpp"
#include "host/popup_screen.hpp"
#include "host/screen_mirror.hpp"
#include "text_cells.hpp"

namespace {

using fuzzing::require;

constexpr std::uint32_t wide_continuation = static_cast<std::uint32_t>(-1);

// The user's terminal: a libvterm fed what the program and the pop-up wrote.
class Terminal {
public:
    explicit Terminal(host::TerminalSize size) : m_vt(vterm_new(size.rows, size.columns)) {
        vterm_set_utf8(m_vt, 1);
        vterm_output_set_callback(m_vt, [](const char*, std::size_t, void*) {}, nullptr);
        m_screen = vterm_obtain_screen(m_vt);
        vterm_screen_enable_altscreen(m_screen, 1);
        vterm_screen_reset(m_screen, 1);
    }
    ~Terminal() { vterm_free(m_vt); }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // As the mirror writes to its libvterm: what it leaves out for libvterm's sake
    // is left out here too, and the runs are the same (libvterm draws a line-drawing
    // character after a combining one differently in one write and in two).
    void write(std::string_view bytes) {
        host::write_guarded(m_input_guard, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()},
                                 [this](std::span<const std::uint8_t> run) {
                                     vterm_input_write(m_vt, reinterpret_cast<const char*>(run.data()), run.size());
                                 });
    }
    VTerm* vterm() const { return m_vt; }
    VTermScreenCell cell(int column, int row) const { return cell_of(m_screen, column, row); }

    static VTermScreenCell cell_of(VTermScreen* screen, int column, int row) {
        VTermScreenCell cell{};
        require(vterm_screen_get_cell(screen, {row, column}, &cell) == 1);
        return cell;
    }

private:
    VTerm* m_vt;
    VTermScreen* m_screen;
    host::VtermInputGuard m_input_guard{true};
};

// What cell a shows against the program's cell b. An erased cell shows only its
// background (the foreground too, reversed): the rest of the pen that libvterm
// keeps in it is not seen. Widths are not compared, and a right half matches a
// right half or a blank: libvterm keeps the right half of a wide character written
// over by a narrow one, and counts that one as wide; and it keeps a wide character
// that lost its right half to a narrow one, a combining character alone in its
// cell and a C1 control taken as a character, which a terminal shows blank, where
// the window's painting back has made it so.
bool same_cell(const VTermScreenCell& a, const VTermScreenCell& b) {
    static host::GlyphWidths widths;
    if (b.chars[0] == wide_continuation) return a.chars[0] == wide_continuation || a.chars[0] == 0;
    if (a.chars[0] == wide_continuation) return false;
    const bool blank = a.chars[0] == ' ' && a.chars[1] == 0;
    if (blank && b.chars[0] >= 0x80 && b.chars[0] < 0xA0) return true;
    if (blank && b.chars[0] != 0 && widths.width_of(b.chars[0]) == 0) return true;
    if (blank && b.width == 1 && b.chars[0] != 0 && widths.width_of(b.chars[0]) == 2) return true;
    if (a.chars[0] != b.chars[0] || a.attrs.reverse != b.attrs.reverse || !vterm_color_is_equal(&a.bg, &b.bg)) {
        return false;
    }
    if (a.chars[0] == 0) return !a.attrs.reverse || vterm_color_is_equal(&a.fg, &b.fg);
    return vterm_color_is_equal(&a.fg, &b.fg) && a.attrs.bold == b.attrs.bold && a.attrs.italic == b.attrs.italic &&
           a.attrs.underline == b.attrs.underline;
}

// The cursor and the pen the program's next character gets. A cursor above the
// scroll region in origin mode (where only the program's DECRC puts it) is not
// compared: no move can put it back there.
void require_same_state(VTerm* a, VTerm* b, const host::OutputScanner::Modes& modes) {
    VTermState* x = vterm_obtain_state(a);
    VTermState* y = vterm_obtain_state(b);
    VTermPos p{}, q{};
    vterm_state_get_cursorpos(x, &p);
    vterm_state_get_cursorpos(y, &q);
    if (!(modes.origin && q.row < modes.scroll_region_top - 1)) require(p.row == q.row && p.col == q.col);
    for (VTermAttr attr : {VTERM_ATTR_BOLD, VTERM_ATTR_ITALIC, VTERM_ATTR_REVERSE, VTERM_ATTR_UNDERLINE,
                           VTERM_ATTR_FOREGROUND, VTERM_ATTR_BACKGROUND}) {
        VTermValue v{}, w{};
        vterm_state_get_penattr(x, attr, &v);
        vterm_state_get_penattr(y, attr, &w);
        if (attr == VTERM_ATTR_FOREGROUND || attr == VTERM_ATTR_BACKGROUND) require(vterm_color_is_equal(&v.color, &w.color));
        else if (attr == VTERM_ATTR_UNDERLINE) require(v.number == w.number);
        else require(v.boolean == w.boolean);
    }
}

// The program's output with its malformed UTF-8 left out. A terminal can be left
// inside a broken character (libvterm keeps waiting for its rest across controls,
// where the relay's scanner has ended it), and then shows the pop-up's first glyph
// broken: nothing a drawing writes can undo that, so it is not what is fuzzed here.
std::vector<std::uint8_t> well_formed(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::uint8_t b = bytes[i];
        const std::size_t length = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3
                                 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
        bool whole = length > 0 && i + length <= bytes.size();
        for (std::size_t k = 1; whole && k < length; ++k) whole = (bytes[i + k] & 0xC0) == 0x80;
        if (!whole) {
            ++i;
            continue;
        }
        out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i),
                   bytes.begin() + static_cast<std::ptrdiff_t>(i + length));
        i += length;
    }
    return out;
}

// The relay's part: program output handed on in whole pieces, to the mirror and to
// the user's terminal, with the scanner following its modes; an incomplete piece
// at the end waits for the rest.
class Relay {
public:
    Relay(host::ScreenMirror& mirror, Terminal& terminal) : m_mirror(mirror), m_terminal(terminal) {
        m_scanner.set_rows(mirror.size().rows);
    }
    void program_writes(std::span<const std::uint8_t> bytes) {
        const std::vector<std::uint8_t> output = well_formed(bytes);
        const std::size_t whole = m_scanner.scan(output);
        m_held.insert(m_held.end(), output.begin(), output.end());
        // 0: no piece ended in these bytes.
        const std::size_t ready = whole > 0 ? m_held.size() - (output.size() - whole) : 0;
        if (ready == 0) return;
        const std::span<const std::uint8_t> piece(m_held.data(), ready);
        m_mirror.append(piece, {.at_ground = true, .full_scroll_region = m_scanner.full_scroll_region(),
                                .plain = m_scanner.take_plain()});
        m_terminal.write({reinterpret_cast<const char*>(piece.data()), piece.size()});
        m_held.erase(m_held.begin(), m_held.begin() + static_cast<std::ptrdiff_t>(ready));
        m_mirror.catch_up();
    }
    const host::OutputScanner::Modes& modes() const { return m_scanner.modes(); }

private:
    host::ScreenMirror& m_mirror;
    Terminal& m_terminal;
    host::OutputScanner m_scanner{true};
    std::vector<std::uint8_t> m_held;
};

struct Cell {
    std::uint8_t character, attribute;
    bool operator==(const Cell&) const = default;
};

// The right half of a double-width line, which no terminal shows.
bool hidden(const host::ScreenMirror& mirror, int column, int row) {
    return vterm_state_get_lineinfo(vterm_obtain_state(mirror.vterm()), row)->doublewidth &&
           column >= mirror.size().columns / 2;
}

// While the pop-up is open: a cell text memory changed shows it, any other the
// program's, but for a wide character that the window cuts in two.
void check_open(const pc::Machine& pc, const std::vector<Cell>& projection, int text_columns,
                const host::ScreenMirror& mirror, const Terminal& terminal, host::ColourMode mode) {
    const host::TerminalSize size = mirror.size();
    const auto changed = [&](int column, int row) {
        if (row >= pc::text_rows || column < 0 || column >= text_columns) return false;
        const Cell memory{pc.cell_character(column, row), pc.cell_attribute(column, row)};
        return memory != projection[static_cast<std::size_t>(row * text_columns + column)];
    };
    for (int row = 0; row < size.rows; ++row) {
        for (int column = 0; column < size.columns; ++column) {
            VTermScreenCell shown = terminal.cell(column, row);
            const VTermScreenCell program = Terminal::cell_of(mirror.screen(), column, row);
            const bool wide = program.width == 2 || program.chars[0] == wide_continuation;
            if (changed(column, row)) {
                // Over the left half of a wide character libvterm keeps the right half,
                // and counts the glyph written there as wide.
                if (wide) shown.width = 1;
                fuzzing::require_text_cell(shown, pc.cell_character(column, row), pc.cell_attribute(column, row), mode);
                continue;
            }
            if (hidden(mirror, column, row)) continue;
            if (wide && (changed(column - 1, row) || changed(column + 1, row))) continue;
            require(same_cell(shown, program));
        }
    }
}

void check_closed(const host::ScreenMirror& mirror, const Terminal& terminal, const host::OutputScanner::Modes& modes) {
    const host::TerminalSize size = mirror.size();
    for (int row = 0; row < size.rows; ++row) {
        for (int column = 0; column < size.columns; ++column) {
            if (hidden(mirror, column, row)) continue;
            require(same_cell(terminal.cell(column, row), Terminal::cell_of(mirror.screen(), column, row)));
        }
    }
    require_same_state(terminal.vterm(), mirror.vterm(), modes);
}

}  // namespace

// Byte 0: bit 0 true colour. Bytes 1-2: the terminal's columns (80..200) and rows
// (24..60). Byte 3: how
// many bytes of program output follow, in units of 4. Then pieces as the renderer's
// fuzz program takes them: two bytes of offset into the 25 rows and a length, that
// many bytes written; a length of 0 renders a frame. The last frame closes the
// pop-up, and what is left is the program's output after it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t header = 4;
    if (size < header) return 0;
    const host::ColourMode mode = (data[0] & 1) != 0 ? host::ColourMode::TrueColour : host::ColourMode::Palette16;
    // The sizes a pop-up opens in.
    const host::TerminalSize terminal_size{host::min_columns + data[1] % 121, host::min_rows + data[2] % 37};
    const std::size_t output_size = std::min<std::size_t>(4u * data[3], size - header);
    const int text_columns = host::text_columns_for(terminal_size.columns);

    host::ScreenMirror mirror(terminal_size, true);
    Terminal terminal(terminal_size);
    Relay relay(mirror, terminal);
    relay.program_writes({data + header, output_size});

    host_testing::NullSource none;
    pc::Machine pc(none, text_columns);
    host::PopupScreen popup(mode, host::GlyphSet::Utf8);
    popup.project(pc, mirror);
    std::vector<Cell> projection;
    for (int row = 0; row < pc::text_rows; ++row) {
        for (int column = 0; column < text_columns; ++column) {
            projection.push_back({pc.cell_character(column, row), pc.cell_attribute(column, row)});
        }
    }
    const auto render = [&] { terminal.write(popup.render(pc, mirror, relay.modes())); };

    const std::size_t text_bytes = 2 * projection.size();
    std::size_t i = header + output_size;
    while (i + 3 <= size && popup.active()) {
        const std::size_t offset = static_cast<std::size_t>(data[i] << 8 | data[i + 1]);
        const std::size_t length = data[i + 2];
        i += 3;
        if (length == 0) {
            render();
            check_open(pc, projection, text_columns, mirror, terminal, mode);
            continue;
        }
        for (std::size_t k = 0; k < length && i < size; ++k, ++i) {
            pc.write_byte(pc.text_segment(), static_cast<std::uint16_t>((offset + k) % text_bytes), data[i]);
        }
    }
    // The window closes: text memory is the program's screen again.
    for (std::size_t c = 0; c < projection.size(); ++c) {
        const int row = static_cast<int>(c) / text_columns, column = static_cast<int>(c) % text_columns;
        pc.set_cell(column, row, projection[c].character, projection[c].attribute);
    }
    render();
    require(!popup.active());
    check_closed(mirror, terminal, relay.modes());
    if (i < size) {
        relay.program_writes({data + i, size - i});
        check_closed(mirror, terminal, relay.modes());
    }
    return 0;
}
