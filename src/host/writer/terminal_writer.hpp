// Cells to terminal bytes, for the foreground screen and the pop-up alike: cursor
// moves by the shortest way from where the last output left the cursor, the PC's
// attributes and the screen model's pens as SGR, and a model cell's character with
// the hyperlink and character set it needs. Built in the owner's buffer, so that a
// frame goes out in one write.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "host/writer/sgr.hpp"
#include "vt/screen_model.hpp"

namespace host {

class TerminalWriter {
public:
    explicit TerminalWriter(std::span<char> buffer) : m_out(buffer.data()), m_capacity(buffer.size()) {}

    void start_frame() { m_size = 0; }
    std::string_view frame() const { return {m_out, m_size}; }
    void append(std::string_view bytes);
    void append_number(int n);

    // The terminal's width: a character written into its last column leaves the
    // cursor waiting to wrap, where only an absolute move is sure.
    void set_columns(int columns) { m_columns = columns; }
    // Whether moves may go by rows (line feeds, CUU/CUD): not where a scroll region
    // would stop or scroll them.
    void allow_row_moves(bool allowed) { m_row_moves = allowed; }

    // Where the cursor is; -1 when unknown.
    int cursor_column() const { return m_cursor_column; }
    int cursor_row() const { return m_cursor_row; }
    void forget_cursor() { m_cursor_column = m_cursor_row = -1; }
    void set_cursor(int column, int row) { m_cursor_column = column, m_cursor_row = row; }
    void move_to(int column, int row);
    void move_absolute(int column, int row);
    // After a glyph `width` columns wide was written at the cursor.
    void advance(int width);

    // The rendition in force: a PC attribute, a model's pen, or unknown.
    void forget_rendition() { m_attribute = -1, m_pen_known = false; }
    int attribute() const { return m_attribute; }
    // SGR for a PC attribute: only what changes from the one in force, when known.
    void set_attribute(std::uint8_t attribute, ColourMode mode);
    // SGR for a model's pen, whole, unless it is in force already.
    void set_pen(const vt::Pen& pen);

    // A model's cell: its hyperlink, character set and character (a line-drawing
    // one as the program drew it; in an 8-bit encoding '?' for what it lacks).
    void set_link(std::uint16_t link, const vt::ScreenModel& model);
    std::uint16_t link() const { return m_link; }
    void assume_link(std::uint16_t link) { m_link = link; }
    void set_line_drawing(bool on);
    bool line_drawing() const { return m_line_drawing; }
    void assume_line_drawing(bool on) { m_line_drawing = on; }
    void model_character(const vt::ScreenModel& model, const vt::Cell& cell);

private:
    void relative(int count, char final_byte);

    char* m_out;
    std::size_t m_capacity;
    std::size_t m_size = 0;
    int m_columns = 0;
    bool m_row_moves = true;
    int m_cursor_column = -1;
    int m_cursor_row = -1;
    int m_attribute = -1;
    vt::Pen m_pen{};
    bool m_pen_known = false;
    std::uint16_t m_link = 0;
    bool m_line_drawing = false;
};

}  // namespace host
