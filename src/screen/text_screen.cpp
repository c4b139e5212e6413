// The text screen operations, straight into text memory.
#include "screen/text_screen.hpp"

#include <cstring>

#include "messages/message_table.hpp"
#include "pc/machine.hpp"
#include "screen/attributes.hpp"
#include "screen/cp437.hpp"

namespace {

// Draws by writing character and attribute bytes into the adapter's text memory. Cell positions
// become byte offsets in cell_offset, and the byte helpers add the page offset and segment that
// detect_video stores, so it has to run before drawing on another adapter or page than the
// defaults. Saving, restoring and the curtain share one column limit.
constexpr int saved_columns_max = 80;
constexpr int message_width = 27;

// Two bytes a cell: at 80 columns, column 3 of row 2 gives 2 * (2 * 80 + 3) = 326, with its
// attribute at 327.
int cell_offset(const Context& cx, int column, int row) {
    return 2 * (row * cx.state.screen.screen_columns + column);
}

// The cap keeps 25 rows of 80 two-byte cells within the 4000 bytes of saved_screen; a 40-column
// screen uses 2000 of them.
int saved_columns(const Context& cx) {
    int columns = cx.state.screen.screen_columns;
    return columns < saved_columns_max ? columns : saved_columns_max;
}

std::uint8_t read_screen_byte(const Context& cx, int offset) {
    const ScreenState& s = cx.state.screen;
    return cx.pc.read_byte(s.video_segment, static_cast<std::uint16_t>(s.page_offset + offset));
}

void put_cell(Context& cx, int column, int row, char character, Attribute attribute) {
    int offset = cell_offset(cx, column, row);
    write_screen_byte(cx, offset, static_cast<std::uint8_t>(character));
    write_screen_byte(cx, offset + 1, attribute);
}

}  // namespace

void detect_video(Context& cx) {
    pc::Registers regs;
    cx.pc.interrupt(0x11, regs);
    // Both bits of the equipment word's initial video mode set means a monochrome adapter; any
    // other pair counts as colour.
    bool monochrome = (regs.ax & 0x0030) == 0x0030;
    ScreenState& s = cx.state.screen;
    s.video_segment = monochrome ? pc::mono_text_segment : pc::colour_text_segment;
    s.colour_adapter = !monochrome;
    s.page_offset = cx.pc.read_word(pc::bios_data_segment, pc::page_offset_offset);
}

void read_screen_columns(Context& cx) {
    cx.state.screen.screen_columns = cx.pc.column_count();
}

void write_screen_byte(Context& cx, int offset, std::uint8_t value) {
    const ScreenState& s = cx.state.screen;
    cx.pc.write_byte(s.video_segment, static_cast<std::uint16_t>(s.page_offset + offset), value);
}

std::uint8_t read_screen_character(const Context& cx, int column, int row) {
    return read_screen_byte(cx, cell_offset(cx, column, row));
}

void write_text(Context& cx, int column, int row, Attribute attribute, const char* text) {
    int offset = cell_offset(cx, column, row);
    // Nothing stops at the right edge: a text longer than its row runs on into the next one.
    for (const char* p = text; *p != '\0'; ++p, offset += 2) {
        char c = (*p == '/' && cx.state.screen.show_divide_sign) ? cp437::division_sign : *p;
        write_screen_byte(cx, offset, static_cast<std::uint8_t>(c));
        write_screen_byte(cx, offset + 1, attribute);
    }
}

void write_in_window(Context& cx, int row, int column, const char* text) {
    write_text(cx, column, cx.state.screen.window.top + row, cx.state.screen.window_attribute, text);
}

void blank_cells(Context& cx, int row, int column, int count) {
    for (int i = 0; i < count; ++i) write_in_window(cx, row, column + i, " ");
}

void draw_window(Context& cx, int left, int top, int right, int bottom, Attribute attribute,
                 const char* title) {
    // Read anew because cell_offset multiplies rows by it; a stale count would slant the window.
    read_screen_columns(cx);
    for (int y = top; y <= bottom + 1; ++y) {
        // Runs two columns and one row past the frame, to reach the cells of the drop shadow.
        for (int x = left; x <= right + 2; ++x) {
            char c;
            if (y == top && x <= right) c = cp437::upper_half;
            else if (y == bottom && x <= right) c = cp437::lower_half;
            else if ((x == left || x == right) && y <= bottom) c = cp437::full_block;
            else if (x <= right && y <= bottom) c = ' ';
            else {
                // The shadow: it only cuts into the curtain.
                if (x >= left + 2 && y > top && cx.state.screen.shadow_enabled &&
                    read_screen_character(cx, x, y) == static_cast<std::uint8_t>(cp437::light_shade)) {
                    // Testing for the curtain's character leaves other windows and texts beside
                    // the frame untouched.
                    put_cell(cx, x, y, ' ', shadow_attribute);
                }
                continue;
            }
            put_cell(cx, x, y, c, attribute);
        }
    }
    // The loop gave the corners half blocks from the top and bottom edges; full blocks close the
    // frame.
    put_cell(cx, left, top, cp437::full_block, attribute);
    put_cell(cx, right, top, cp437::full_block, attribute);
    put_cell(cx, right, bottom, cp437::full_block, attribute);
    put_cell(cx, left, bottom, cp437::full_block, attribute);

    int n = static_cast<int>(std::strlen(title));
    if (n > 0) {
        // For left 0, right 79 and a title of 16 characters: 0 + 39 - 8 = 31.
        int column = left + (right - left) / 2 - n / 2;
        for (int i = 0; i < n; ++i) put_cell(cx, column + i, top, title[i], inverse_attribute(attribute));
    }
}

void save_screen(Context& cx) {
    int columns = saved_columns(cx);
    int i = 0;
    for (int row = 0; row < pc::text_rows; ++row) {
        for (int b = 0; b < 2 * columns; ++b) {
            // Rows are packed without gaps, so at 40 columns row 1 starts at byte 80 of the copy.
            cx.state.screen.saved_screen[i++] = read_screen_byte(cx, cell_offset(cx, 0, row) + b);
        }
    }
}

void restore_screen(Context& cx) {
    // The copy carries no column count: it fits only if screen_columns is the same as when it was
    // saved.
    int columns = saved_columns(cx);
    int i = 0;
    for (int row = 0; row < pc::text_rows; ++row) {
        for (int b = 0; b < 2 * columns; ++b) {
            write_screen_byte(cx, cell_offset(cx, 0, row) + b, cx.state.screen.saved_screen[i++]);
        }
    }
}

void draw_curtain(Context& cx) {
    int columns = saved_columns(cx);
    for (int row = 0; row < pc::text_rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            put_cell(cx, column, row, cp437::light_shade, cx.state.screen.curtain_attribute);
        }
    }
}

void show_message(Context& cx, ErrorCode code) {
    ScreenState& s = cx.state.screen;
    int column = s.window.left + s.message_column;
    // Blanked before the colour change, so the rest of the line behind a short message keeps the
    // window's colour.
    blank_cells(cx, s.message_row, column, message_width);
    if (code == ErrorCode::None) return;
    Attribute window = s.window_attribute;
    // write_in_window takes its colour from the state, so the attribute is swapped for this one
    // call and then put back. With 0x07 the message is drawn in 0xF0.
    s.window_attribute = message_attribute(window);
    write_in_window(cx, s.message_row, column, message_text(code));
    s.window_attribute = window;
}
