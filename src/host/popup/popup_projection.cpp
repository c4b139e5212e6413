// Text memory takes the program's screen: each cell's character in code page 437
// and its colours as the nearest of the PC's.
#include "host/popup/popup_screen.hpp"

#include <algorithm>

#include "host/writer/cp437_glyphs.hpp"
#include "host/writer/pen_sgr.hpp"

namespace host {

namespace {

// The nearest PC colour of a cell's colour: 16 for a foreground, 8 for a background.
int pc_colour(const vt::Colour& colour, int count, int default_colour) {
    switch (colour.kind) {
    case vt::ColourKind::Default: return default_colour;
    case vt::ColourKind::Palette16: return cga_colour_of_ansi(colour.index) & (count - 1);
    case vt::ColourKind::Palette256: {
        if (colour.index < 16) return cga_colour_of_ansi(colour.index) & (count - 1);
        const Rgb rgb = rgb_of_palette256(colour.index);
        return nearest_cga_colour(rgb.red, rgb.green, rgb.blue, count);
    }
    case vt::ColourKind::Rgb: return nearest_cga_colour(colour.index, colour.green, colour.blue, count);
    }
    return default_colour;
}

std::uint8_t pc_attribute(const vt::Pen& pen, bool screen_reversed) {
    int foreground = pc_colour(pen.foreground, 16, 0x07);
    int background = pc_colour(pen.background, 8, 0x00);
    if (pen.has(vt::attr::reverse) != screen_reversed) std::swap(foreground, background), background &= 0x07;
    return static_cast<std::uint8_t>(background << 4 | foreground);
}

}  // namespace

void PopupScreen::project(pc::Machine& pc, const vt::ScreenModel& model) {
    const vt::Size size = model.size();
    const bool reversed = model.modes().reverse_screen;
    m_columns = std::min(static_cast<int>(pc.column_count()), columns);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < m_columns; ++column) {
            Cell c;
            if (row < size.rows && column < size.columns) {
                const vt::Cell cell = model.cell(column, row);
                c.character = cell.width == 0 || cell.character == vt::erased ? ' ' : cp437_character_for(cell.character);
                c.attribute = pc_attribute(cell.pen, reversed);
            }
            pc.set_cell(column, row, c.character, c.attribute);
            m_projection[static_cast<std::size_t>(row * columns + column)] = c;
        }
    }
    m_drawn.reset();
    m_made_single.reset();
    m_active = true;
    m_repeat_is_last = true;  // the terminal has had all the program's output
}

}  // namespace host
