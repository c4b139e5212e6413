// Draws the PC's text memory at the terminal's top left: only the cells that look changed
// since the last frame (looked for only in blocks written since), everything
// after a resize; after a resize below the
// calculator's size, a one-line notice instead. The output is built in a fixed
// buffer for one write.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "host/writer/cp437_glyphs.hpp"
#include "host/writer/sgr.hpp"
#include "host/terminal_size.hpp"
#include "host/writer/terminal_writer.hpp"
#include "pc/machine.hpp"

namespace host {

// Shown on the top line, alone, while the terminal is smaller than the calculator.
inline constexpr std::string_view too_small_notice = "terminal too small: 80x24 needed";
static_assert(min_columns == 80 && min_rows == 24, "the notice names the smallest size");

class Renderer {
public:
    Renderer(ColourMode mode, GlyphSet glyphs, TerminalSize size) : m_mode(mode), m_glyphs(glyphs), m_terminal(size) {
        m_writer.set_columns(size.columns);
    }
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Rows and columns past the terminal are not drawn; the next frame is drawn whole.
    // The size given first is drawn whatever it is (a resident copy's status window
    // shows as far as it fits); a later one too small for the calculator shows the notice.
    void set_terminal_size(TerminalSize size);
    // The next frame is drawn whole, as after a resize.
    void invalidate() { m_full_redraw = true; }

    // The bytes that bring the terminal from the last frame drawn to the text memory
    // as it is; empty when nothing changed. Valid until the next call.
    std::string_view render(const pc::Machine& pc);

private:
    struct Cell {
        std::uint8_t character = 0;
        std::uint8_t attribute = 0;
        bool operator==(const Cell&) const = default;
    };
    // Per cell at most a cursor move (ESC[25;132H), a true-colour SGR and a 3-byte glyph.
    static constexpr std::size_t max_sgr_bytes = 48;
    static constexpr std::size_t bytes_per_cell = 12 + max_sgr_bytes + 3;
    static constexpr std::size_t capacity = 16 + bytes_per_cell * pc::text_rows * max_text_columns;

    void move_to(int column, int row);
    bool can_retype(int from, int to, int row) const;
    static std::size_t cell_index(int column, int row) {
        return static_cast<std::size_t>(row * max_text_columns + column);
    }
    const Cell& last_cell(int column, int row) const { return m_last[cell_index(column, row)]; }
    void draw_notice();
    static std::optional<std::uint32_t> page_start(const pc::Machine& pc, int rows);
    void update_cell(int column, int row, Cell cell, bool full);
    void draw_cell(int column, int row, Cell cell);

    ColourMode m_mode;
    GlyphSet m_glyphs;
    TerminalSize m_terminal;
    bool m_full_redraw = true;
    bool m_too_small = false;  // the notice is shown in place of the screen
    int m_drawn_columns = 0;
    int m_drawn_rows = 0;
    // The page the last frame read, from text_memory_base (none: read cell by cell),
    // its row length in bytes, and the machine's count of text memory writes then.
    std::optional<std::uint32_t> m_drawn_start;
    std::uint32_t m_drawn_row_bytes = 0;
    std::uint64_t m_drawn_writes = 0;
    std::array<Cell, pc::text_rows * max_text_columns> m_last{};
    std::array<char, capacity> m_out;
    TerminalWriter m_writer{m_out};
};

}  // namespace host
