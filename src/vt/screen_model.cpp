// The model's storage: both screens as rows of cells reached through a row order,
// so that a scroll moves row numbers and not cells, and rows whose tail is erased
// keep that tail as a count rather than as cells. Also resizing and hyperlinks.
#include "vt/screen_model.hpp"

#include <algorithm>
#include <cstring>

namespace vt {

namespace {
constexpr int tab_width = 8;
}

ScreenModel::ScreenModel(Size size, Encoding encoding, Dialect dialect) : m_encoding(encoding), m_dialect(dialect) {
    m_size = {std::max(size.columns, 1), std::max(size.rows, 1)};
    for (Screen& s : m_screens) allocate(s, m_size);
    m_tab_stops.assign(static_cast<std::size_t>(m_size.columns), 0);
    for (int c = 0; c < m_size.columns; c += tab_width) m_tab_stops[static_cast<std::size_t>(c)] = 1;
    m_region = {0, m_size.rows - 1};
}

void ScreenModel::allocate(Screen& s, Size size) {
    const auto rows = static_cast<std::size_t>(size.rows);
    s.cells = CellStore(rows * static_cast<std::size_t>(size.columns));
    s.rows.assign(rows, Row{});
    s.order.resize(rows);
    for (std::size_t r = 0; r < rows; ++r) s.order[r] = static_cast<int>(r);
}

Cell* ScreenModel::writable(int row, int column) {
    Row& r = row_info(row);
    Cell* cells = row_cells(row);
    if (column >= r.used) {
        fill_erased(cells, r, column + 1);
        r.used = column + 1;
    }
    return cells;
}

void ScreenModel::fill_erased(Cell* cells, Row& r, int to) { fill_cells(cells + r.used, cells + to, erased_with(r.fill)); }

Cell ScreenModel::cell(int column, int row) const {
    if (column < 0 || row < 0 || column >= m_size.columns || row >= m_size.rows) return {};
    const Screen& s = screen();
    const auto storage = static_cast<std::size_t>(s.order[static_cast<std::size_t>(row)]);
    const Row& r = s.rows[storage];
    if (column >= r.used) {
        const Cell blank = erased_with(r.fill);
        return blank;
    }
    return s.cells.data()[storage * static_cast<std::size_t>(m_size.columns) + static_cast<std::size_t>(column)];
}

Line ScreenModel::line(int row) const {
    if (row < 0 || row >= m_size.rows) return {};
    const Screen& s = screen();
    return s.rows[static_cast<std::size_t>(s.order[static_cast<std::size_t>(row)])].line;
}

// Terminals erase with the pen's background only (background colour erase).
Cell ScreenModel::erased_with(const Pen& pen) {
    Cell blank;
    blank.pen = pen;
    return blank;
}

// Cells keep their columns: a shorter row loses its right end (and a wide
// character cut by the new edge), a longer one gains erased cells. Where the rows
// shrink, the lines below the cursor go first, then lines from the top, so that
// the cursor's line stays on the screen.
void ScreenModel::resize_screen(Screen& s, Size size, bool keep_cursor_line, int& cursor_row) {
    const int old_rows = static_cast<int>(s.order.size());
    int drop_top = 0;
    if (keep_cursor_line && size.rows < old_rows) {
        const int below = std::max(old_rows - 1 - cursor_row, 0);
        const int needed = old_rows - size.rows;
        drop_top = std::max(needed - below, 0);
    }
    CellStore cells(static_cast<std::size_t>(size.rows) * static_cast<std::size_t>(size.columns));
    std::vector<Row> rows(static_cast<std::size_t>(size.rows));
    const int copy_columns = std::min(size.columns, m_size.columns);
    for (int r = 0; r < size.rows; ++r) {
        const int from = r + drop_top;
        if (from >= old_rows) continue;
        const auto storage = static_cast<std::size_t>(s.order[static_cast<std::size_t>(from)]);
        Row row = s.rows[storage];
        Cell* to = cells.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(size.columns);
        const Cell* old = s.cells.data() + storage * static_cast<std::size_t>(m_size.columns);
        // A double-width line keeps only the cells both its old half and its new
        // one show: what it hid (written past the half, or erased in colour) is
        // no more than a terminal keeps of it, and a wider half shows it plain.
        const int kept = row.line.size == LineSize::Single
                             ? copy_columns
                             : std::min({copy_columns, std::max(size.columns / 2, 1), std::max(m_size.columns / 2, 1)});
        row.used = std::min(row.used, kept);
        std::copy(old, old + row.used, to);
        // A wide character cut by the new right edge is erased whole.
        if (row.used == kept && row.used > 0 && to[row.used - 1].width == 2) {
            to[row.used - 1] = Cell{};
            to[row.used - 1].pen = row.fill;
        }
        if (size.columns < m_size.columns) row.line.wrapped = false;
        if (size.columns > m_size.columns && !(row.fill == Pen{}) && row.used < kept) {
            // The columns a wider screen gains are plain, whatever background
            // the row's erased tail had: the tail is made real up to them.
            const Cell blank = erased_with(row.fill);
            fill_cells(to + row.used, to + kept, blank);
            row.used = kept;
        }
        if (size.columns > m_size.columns) row.fill = Pen{};
        rows[static_cast<std::size_t>(r)] = row;
    }
    s.cells = std::move(cells);
    s.rows = std::move(rows);
    s.order.resize(static_cast<std::size_t>(size.rows));
    for (int r = 0; r < size.rows; ++r) s.order[static_cast<std::size_t>(r)] = r;
    cursor_row -= drop_top;
    s.saved.cursor.row = std::clamp(s.saved.cursor.row - drop_top, 0, size.rows - 1);
    s.saved.cursor.column = std::min(s.saved.cursor.column, size.columns - 1);
    s.saved.cursor.pending_wrap = false;
}

void ScreenModel::resize(Size size) {
    size = {std::clamp(size.columns, 1, 4096), std::clamp(size.rows, 1, 4096)};
    if (size == m_size) return;
    for (int i = 0; i < 2; ++i) {
        int row = m_cursor.row;
        resize_screen(m_screens[static_cast<std::size_t>(i)], size, i == (m_alternate ? 1 : 0), row);
        if (i == (m_alternate ? 1 : 0)) m_cursor.row = row;
    }
    m_tab_stops.resize(static_cast<std::size_t>(size.columns), 0);
    for (int c = (m_size.columns + tab_width - 1) / tab_width * tab_width; c < size.columns; c += tab_width) {
        m_tab_stops[static_cast<std::size_t>(c)] = 1;
    }
    m_size = size;
    m_cursor.row = std::clamp(m_cursor.row, 0, size.rows - 1);
    // (on a double-width line, inside its shown half, as a DECDWL leaves it)
    m_cursor.column = std::clamp(m_cursor.column, 0, line_columns(m_cursor.row) - 1);
    m_cursor.pending_wrap = false;
    m_region = {0, size.rows - 1};
}

ScreenModel::Link ScreenModel::link(std::uint16_t id) const {
    if (id == 0 || id > m_links.size()) return {};
    std::string_view whole = m_links[id - 1u];
    const std::size_t semicolon = whole.find(';');
    if (semicolon == std::string_view::npos) return {};
    return {whole.substr(0, semicolon), whole.substr(semicolon + 1)};
}

// The same link keeps its id; when every id is taken, the ones no cell uses any
// more are freed, and a link finds none only while max_links are all on screen.
std::uint16_t ScreenModel::link_id(std::string_view parameters, std::string_view uri) {
    if (uri.empty()) return 0;
    std::string whole;
    whole.reserve(parameters.size() + 1 + uri.size());
    whole.append(parameters).append(1, ';').append(uri);
    auto found = std::find(m_links.begin(), m_links.end(), whole);
    if (found != m_links.end()) return static_cast<std::uint16_t>(found - m_links.begin() + 1);
    if (m_links.size() >= max_links) {
        std::vector<bool> in_use(m_links.size() + 1, false);
        for (const Screen& s : m_screens) {
            for (std::size_t storage = 0; storage < s.rows.size(); ++storage) {
                const Cell* cells = s.cells.data() + storage * static_cast<std::size_t>(m_size.columns);
                for (int c = 0; c < s.rows[storage].used; ++c) in_use[cells[c].pen.link] = true;
                in_use[s.rows[storage].fill.link] = true;
            }
            in_use[s.saved.pen.link] = true;
        }
        in_use[m_pen.link] = true;
        for (std::size_t i = 0; i < m_links.size(); ++i) {
            if (!in_use[i + 1]) m_links[i].clear();
        }
    }
    found = std::find_if(m_links.begin(), m_links.end(), [](const std::string& s) { return s.empty(); });
    if (found != m_links.end()) {
        *found = std::move(whole);
        return static_cast<std::uint16_t>(found - m_links.begin() + 1);
    }
    if (m_links.size() >= max_links) return 0;
    m_links.push_back(std::move(whole));
    return static_cast<std::uint16_t>(m_links.size());
}

// RIS, and the soft reset DECSTR: the soft one keeps the screen, the cursor's
// place and the modes of the terminal's keyboard and mouse.
void ScreenModel::reset(bool hard) {
    m_pen = Pen{};
    m_charsets = Charsets{};
    m_region = {0, m_size.rows - 1};
    m_modes.insert = false;
    m_modes.origin = false;
    m_modes.cursor_visible = true;
    m_modes.cursor_keys = false;
    m_modes.keypad = false;
    for (Screen& s : m_screens) s.saved = SavedCursor{};
    if (!hard) return;
    m_modes = Modes{};
    m_alternate = false;
    for (Screen& s : m_screens) allocate(s, m_size);
    std::fill(m_tab_stops.begin(), m_tab_stops.end(), 0);
    for (int c = 0; c < m_size.columns; c += tab_width) m_tab_stops[static_cast<std::size_t>(c)] = 1;
    m_cursor = Cursor{};
    m_last_character = 0;
    m_links.clear();
}

}  // namespace vt
