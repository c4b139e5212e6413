// Fuzzes the pop-up's drawing over a program's screen: any program output, fed to
// the program's screen model and to the user's terminal (a second model) alike,
// then text memory changed at random frame after frame. While it is open every
// changed cell shows text memory and every other cell the program's; once text
// memory is the program's again the terminal is the program's screen again, cursor,
// pen, character sets and modes included, and the program's next output lands on
// both alike.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "host/null_source.hpp"
#include "host/popup_screen.hpp"
#include "require.hpp"
#include "text_cells.hpp"
#include "vt/screen_model.hpp"

namespace {

using fuzzing::require;

// The relay's part: the program's output goes to its model and to the user's
// terminal as it comes; a resize reaches both.
struct Relay {
    vt::ScreenModel& program;
    vt::ScreenModel& terminal;

    void program_writes(std::span<const std::uint8_t> bytes) {
        program.feed(bytes);
        terminal.feed(bytes);
    }
    void resize(vt::Size size) {
        program.resize(size);
        terminal.resize(size);
    }
    // As before the window opens: a sequence or character the program left
    // unfinished is cut with CAN at both.
    void end_unfinished_output() {
        if (!program.at_ground()) program_writes(std::span<const std::uint8_t>(&cancel, 1));
    }
    static constexpr std::uint8_t cancel = 0x18;
};

// Bit 6 of `rows`: a size the pop-up opens in, 80x24 up to 200x60; else any from
// 1x1 up to 200x60.
vt::Size size_of(std::uint8_t columns, std::uint8_t rows) {
    if ((rows & 0x40) != 0) return {host::min_columns + columns % 121, host::min_rows + (rows & 0x3F) % 37};
    return {1 + columns % 200, 1 + (rows & 0x3F) % 60};
}

bool same_link(const vt::ScreenModel& a, std::uint16_t x, const vt::ScreenModel& b, std::uint16_t y) {
    const vt::ScreenModel::Link l = a.link(x), m = b.link(y);
    return l.parameters == m.parameters && l.uri == m.uri;
}

// Hyperlinks by their parameters and URI: each model numbers its own.
bool same_pen(const vt::ScreenModel& a, const vt::Pen& x, const vt::ScreenModel& b, const vt::Pen& y) {
    vt::Pen p = x, q = y;
    p.link = q.link = 0;
    return p == q && same_link(a, x.link, b, y.link);
}

// What a terminal cell shows against the program's: the same character, marks,
// width and pen. An erased cell shows only its background (the foreground too,
// reversed), and the right half of a wide character the left half's.
bool same_cell(const vt::ScreenModel& terminal, const vt::ScreenModel& program, int column, int row) {
    const vt::Cell a = terminal.cell(column, row), b = program.cell(column, row);
    if (a.width != b.width) return false;
    if (a.width == 0) return true;
    if (a.character != b.character || a.marks != b.marks || a.dec_graphics != b.dec_graphics) return false;
    if (a.character != vt::erased) return same_pen(terminal, a.pen, program, b.pen);
    const bool reversed = a.pen.has(vt::attr::reverse);
    return reversed == b.pen.has(vt::attr::reverse) && a.pen.background == b.pen.background &&
           (!reversed || a.pen.foreground == b.pen.foreground);
}

// The right half of a double-width line, which no terminal shows.
bool hidden(const vt::ScreenModel& program, int column, int row) {
    return program.line(row).size != vt::LineSize::Single && column >= program.size().columns / 2;
}

struct TextCell {
    std::uint8_t character, attribute;
    bool operator==(const TextCell&) const = default;
};

// While the pop-up is open: a cell text memory changed shows it, any other the
// program's, but for a wide character that the window cuts in two.
void check_open(const pc::Machine& pc, const std::vector<TextCell>& projection, int text_columns,
                const vt::ScreenModel& program, const vt::ScreenModel& terminal, host::ColourMode mode) {
    const vt::Size size = program.size();
    if (!host::fits_calculator({size.columns, size.rows})) {
        // Too small for the window: its notice over the program's screen, while
        // text memory holds a window at all.
        bool open = false;
        for (int i = 0; i < pc::text_rows * text_columns && !open; ++i) {
            const int row = i / text_columns, column = i % text_columns;
            open = TextCell{pc.cell_character(column, row), pc.cell_attribute(column, row)} != projection[static_cast<std::size_t>(i)];
        }
        const std::string_view notice = open ? host::too_small_for_window : "";
        for (int row = 0; row < size.rows; ++row) {
            for (int column = 0; column < size.columns; ++column) {
                if (hidden(program, column, row)) continue;
                if (row == 0 && column < static_cast<int>(notice.size())) {
                    require(terminal.cell(column, row).character == static_cast<char32_t>(notice[static_cast<std::size_t>(column)]));
                } else if (row == 0 && column == static_cast<int>(notice.size()) && program.cell(column, row).width == 0) {
                    continue;  // the right half of a wide character the notice cuts
                } else {
                    require(same_cell(terminal, program, column, row));
                }
            }
        }
        return;
    }
    const auto changed = [&](int column, int row) {
        if (row >= pc::text_rows || column < 0 || column >= text_columns) return false;
        const TextCell memory{pc.cell_character(column, row), pc.cell_attribute(column, row)};
        return memory != projection[static_cast<std::size_t>(row * text_columns + column)];
    };
    for (int row = 0; row < size.rows; ++row) {
        for (int column = 0; column < size.columns; ++column) {
            if (changed(column, row)) {
                fuzzing::require_text_cell(terminal.cell(column, row), pc.cell_character(column, row),
                                           pc.cell_attribute(column, row), mode, program.modes().reverse_screen);
                continue;
            }
            if (hidden(program, column, row)) continue;
            const vt::Cell cell = program.cell(column, row);
            const bool wide = cell.width != 1;
            if (wide && (changed(column - 1, row) || changed(column + 1, row))) continue;
            require(same_cell(terminal, program, column, row));
        }
    }
}

// The terminal is the program's screen. False where the cursor could not be put
// back: in origin mode outside the scroll region (where only the program's DECRC
// puts it), which no move in origin mode reaches; the program's next output then
// lands elsewhere.
bool check_closed(const vt::ScreenModel& program, const vt::ScreenModel& terminal) {
    const vt::Size size = program.size();
    require(terminal.size() == size && terminal.alternate_screen() == program.alternate_screen());
    for (int row = 0; row < size.rows; ++row) {
        require(terminal.line(row).size == program.line(row).size);
        for (int column = 0; column < size.columns; ++column) {
            if (!hidden(program, column, row)) require(same_cell(terminal, program, column, row));
        }
    }
    require(same_pen(terminal, terminal.pen(), program, program.pen()));
    require(terminal.charsets() == program.charsets());
    require(terminal.modes() == program.modes());
    require(terminal.scroll_region() == program.scroll_region());
    const vt::Cursor cursor = program.cursor();
    const vt::ScrollRegion region = program.scroll_region();
    if (program.modes().origin && (cursor.row < region.top || cursor.row > region.bottom)) return false;
    // Nor past the shown half of a double-width line (where a scroll or RI left
    // it): a terminal clamps any move there.
    if (hidden(program, cursor.column, cursor.row)) return false;
    require(terminal.cursor() == cursor);
    return true;
}

// Output in pieces: a byte of 0, then a resize to the two bytes after it (columns,
// rows as size_of() takes them); any other byte, that many bytes of output.
void program_writes_in_pieces(Relay& relay, std::span<const std::uint8_t> bytes, bool check_each) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t length = bytes[i++];
        if (length == 0) {
            if (i + 2 > bytes.size()) return;
            relay.resize(size_of(bytes[i], bytes[i + 1]));
            i += 2;
        } else {
            const std::size_t n = std::min(length, bytes.size() - i);
            relay.program_writes(bytes.subspan(i, n));
            i += n;
        }
        if (check_each && !check_closed(relay.program, relay.terminal)) return;
    }
}

}  // namespace

// Byte 0: bit 0 true colour; bit 7 output in pieces with resizes between them.
// Bytes 1-2: the terminal's columns (80..200) and rows (24..60). Byte 3: how many
// bytes of program output follow, in units of 4. Then pieces as the renderer's fuzz
// program takes them: two bytes of offset into the 25 rows and a length, that many
// bytes written; a length of 0 renders a frame, and with bit 7 set in byte 0 and in
// the offset's first byte resizes the terminal first, to the offset's second byte
// and first (as size_of() takes them). The last frame closes the pop-up, and what is
// left is the program's output after it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t header = 4;
    if (size < header) return 0;
    const host::ColourMode mode = (data[0] & 1) != 0 ? host::ColourMode::TrueColour : host::ColourMode::Palette16;
    const bool resizes = (data[0] & 0x80) != 0;
    // A size the pop-up opens in.
    const vt::Size opening_size{host::min_columns + data[1] % 121, host::min_rows + data[2] % 37};
    const std::size_t output_size = std::min<std::size_t>(4u * data[3], size - header);
    const std::span<const std::uint8_t> output(data + header, output_size);

    vt::ScreenModel program(opening_size), terminal(opening_size);
    Relay relay{program, terminal};
    if (resizes) {
        program_writes_in_pieces(relay, output, false);
    } else {
        relay.program_writes(output);
    }
    // The relay opens no window on a terminal too small for it: the user makes it larger.
    if (!host::fits_calculator({program.size().columns, program.size().rows})) relay.resize(opening_size);
    relay.end_unfinished_output();

    const int text_columns = host::text_columns_for(program.size().columns);
    host_testing::NullSource none;
    pc::Machine pc(none, text_columns);
    host::PopupScreen popup(mode, host::GlyphSet::Utf8);
    popup.project(pc, program);
    std::vector<TextCell> projection;
    for (int row = 0; row < pc::text_rows; ++row) {
        for (int column = 0; column < text_columns; ++column) {
            projection.push_back({pc.cell_character(column, row), pc.cell_attribute(column, row)});
        }
    }
    const auto render = [&] { terminal.feed(popup.render(pc, program)); };

    const std::size_t text_bytes = 2 * projection.size();
    std::size_t i = header + output_size;
    while (i + 3 <= size && popup.active()) {
        const std::size_t offset = static_cast<std::size_t>(data[i] << 8 | data[i + 1]);
        const std::size_t length = data[i + 2];
        i += 3;
        if (length == 0) {
            if (resizes && (data[i - 3] & 0x80) != 0) {
                // As the relay does on a resize while the window is open: text memory
                // keeps its rows, and the whole screen is drawn again.
                relay.resize(size_of(data[i - 2], data[i - 3]));
                popup.invalidate();
            }
            render();
            check_open(pc, projection, text_columns, program, terminal, mode);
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
    if (!check_closed(program, terminal) || i >= size) return 0;
    const std::span<const std::uint8_t> after(data + i, size - i);
    if (resizes) {
        program_writes_in_pieces(relay, after, true);
    } else {
        relay.program_writes(after);
        check_closed(program, terminal);
    }
    return 0;
}
