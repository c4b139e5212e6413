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
#include "host/popup/popup_screen.hpp"
#include "popup_checks.hpp"
#include "require.hpp"
#include "text_cells.hpp"
#include "vt/screen_model.hpp"

namespace {

using fuzzing::check_closed;
using fuzzing::check_open;
using fuzzing::require;
using fuzzing::TextCell;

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
    if (program.last_character() == 0) {
        relay.program_writes({reinterpret_cast<const std::uint8_t*>(fuzzing::first_character.data()),
                              fuzzing::first_character.size()});
    }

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
