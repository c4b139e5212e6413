// Fuzzes the renderer: text memory written at random, frame after frame, at random
// terminal and text sizes in both colour modes. Each frame's output goes to a
// terminal emulator of the terminal's size, whose every cell must then show text
// memory: the CP437 character's glyph in the attribute's colours, blank past it;
// after a resize below the calculator's size, the notice alone.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/null_source.hpp"
#include "host/writer/renderer.hpp"
#include "text_cells.hpp"
#include "vt/screen_model.hpp"

namespace {

using fuzzing::require;

constexpr int widest_terminal = 200;
constexpr int tallest_terminal = 60;

host::TerminalSize terminal_size(std::uint8_t columns, std::uint8_t rows) {
    return {1 + columns % widest_terminal, 1 + rows % tallest_terminal};
}

// The user's terminal: a screen model fed what the renderer writes.
class Terminal {
public:
    explicit Terminal(host::TerminalSize size) : m_model({size.columns, size.rows}) {}
    void resize(host::TerminalSize size) { m_model.resize({size.columns, size.rows}); }
    void write(std::string_view bytes) { m_model.feed(bytes); }

    // The notice alone on the top line, the rest blank.
    void check_notice() const {
        const std::string_view notice = host::too_small_notice;
        const vt::Size size = m_model.size();
        for (int row = 0; row < size.rows; ++row) {
            for (int column = 0; column < size.columns; ++column) {
                const bool in_notice = row == 0 && static_cast<std::size_t>(column) < notice.size();
                const char32_t expected = in_notice ? static_cast<std::uint8_t>(notice[static_cast<std::size_t>(column)]) : vt::erased;
                require(m_model.cell(column, row).character == expected);
            }
        }
    }

    // Every cell of the terminal against text memory, erased with plain colours past it.
    void check(const pc::Machine& pc, host::ColourMode mode) const {
        const vt::Size size = m_model.size();
        const int columns = std::min({static_cast<int>(pc.column_count()), size.columns, host::max_text_columns});
        const int rows = std::min(pc::text_rows, size.rows);
        for (int row = 0; row < size.rows; ++row) {
            require(m_model.line(row).size == vt::LineSize::Single);
            for (int column = 0; column < size.columns; ++column) {
                const vt::Cell cell = m_model.cell(column, row);
                if (row < rows && column < columns) {
                    fuzzing::require_text_cell(cell, pc.cell_character(column, row), pc.cell_attribute(column, row), mode);
                } else {
                    require(cell.character == vt::erased);
                    require(cell.pen.foreground.kind == vt::ColourKind::Default &&
                            cell.pen.background.kind == vt::ColourKind::Default && !cell.pen.has(vt::attr::reverse));
                }
            }
        }
    }

private:
    vt::ScreenModel m_model;
};

// Text memory of both adapters, B000:0000 up: enough for 25 rows of 255 columns.
constexpr std::uint32_t text_bytes = 2 * pc::text_rows * 255;

void put(pc::Machine& pc, std::uint32_t offset, std::uint8_t value) {
    pc.write_byte(pc.text_segment(), static_cast<std::uint16_t>(offset % text_bytes), value);
}

}  // namespace

// Byte 0: bit 0 true colour, bit 1 the monochrome adapter, bit 2 text memory filled
// from a seed first. Bytes 1-2: terminal columns and rows. Byte 3: the BIOS column
// count. Byte 4: the seed. Then pieces: two bytes of offset and a length, that many
// bytes written from the offset on; a length of 0 renders a frame, and with bit 7 of
// the offset's first byte set first resizes the terminal to the two offset bytes
// (rows from bits 0-5), the BIOS column count following it where bit 6 is set.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t header = 5;
    if (size < header) return 0;
    const host::ColourMode mode = (data[0] & 1) != 0 ? host::ColourMode::TrueColour : host::ColourMode::Palette16;
    host::TerminalSize terminal = terminal_size(data[1], data[2]);

    host_testing::NullSource none;
    pc::Machine pc(none, 80);
    pc.set_monochrome((data[0] & 2) != 0);
    pc.set_column_count(data[3]);
    if ((data[0] & 4) != 0) {
        std::uint32_t seed = data[4];
        for (std::uint32_t i = 0; i < text_bytes; ++i) {
            seed = seed * 1103515245u + 12345u;
            put(pc, i, static_cast<std::uint8_t>(seed >> 16));
        }
    }

    host::Renderer renderer(mode, host::GlyphSet::Utf8, terminal);
    Terminal vt(terminal);
    // The first size is drawn whatever it is; a later one too small shows the notice.
    bool notice = false;
    const auto frame = [&] {
        vt.write(renderer.render(pc));
        if (notice) {
            vt.check_notice();
        } else {
            vt.check(pc, mode);
        }
    };
    frame();
    std::size_t i = header;
    while (i + 3 <= size) {
        const std::uint32_t offset = static_cast<std::uint32_t>(data[i] << 8 | data[i + 1]);
        const std::size_t length = data[i + 2];
        i += 3;
        if (length == 0) {
            if ((data[i - 3] & 0x80) != 0) {
                terminal = terminal_size(data[i - 2], data[i - 3] & 0x3F);
                renderer.set_terminal_size(terminal);
                vt.resize(terminal);
                notice = !host::fits_calculator(terminal);
                if ((data[i - 3] & 0x40) != 0) {
                    pc.set_column_count(static_cast<std::uint8_t>(host::text_columns_for(terminal.columns)));
                }
            }
            frame();
            continue;
        }
        for (std::size_t k = 0; k < length && i < size; ++k, ++i) put(pc, offset + static_cast<std::uint32_t>(k), data[i]);
    }
    frame();
    return 0;
}
