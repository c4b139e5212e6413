// The program's screen as a terminal keeps it, from the bytes the program writes:
// both screens, the cursor, the modes and character sets, and every cell with its
// attributes. No OS calls: bytes in, cells out. It never reads or writes out of
// bounds and never grows without bound, whatever it is fed.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vt/cell.hpp"
#include "vt/cell_store.hpp"
#include "vt/parser.hpp"

namespace vt {

struct Size {
    int columns = 80;
    int rows = 24;
    constexpr bool operator==(const Size&) const = default;
};

enum class LineSize : std::uint8_t { Single, DoubleWidth, DoubleTop, DoubleBottom };

struct Line {
    LineSize size = LineSize::Single;
    bool wrapped = false;  // its last character wrapped onto the next line
    constexpr bool operator==(const Line&) const = default;
};

// The G0..G3 designations (their final bytes: 'B' ASCII, '0' line drawing, ...),
// which one is in GL, and a single shift waiting for the next character.
struct Charsets {
    std::array<std::uint8_t, 4> designations{'B', 'B', 'B', 'B'};
    std::uint8_t gl = 0;            // 0: G0 (SI), 1: G1 (SO), 2, 3 (LS2, LS3)
    std::uint8_t single_shift = 0;  // 0, or 2/3 after SS2/SS3
    constexpr bool operator==(const Charsets&) const = default;
};

struct Cursor {
    int column = 0;
    int row = 0;                // of the screen, whatever origin mode says
    bool pending_wrap = false;  // the last character went into the last column
    constexpr bool operator==(const Cursor&) const = default;
};

// The modes a drawing over the screen must put back or must not disturb.
struct Modes {
    bool insert = false;               // IRM (4)
    bool new_line = false;             // LNM (20)
    bool origin = false;               // DECOM (?6)
    bool autowrap = true;              // DECAWM (?7)
    bool cursor_visible = true;        // DECTCEM (?25)
    bool reverse_screen = false;       // DECSCNM (?5)
    bool cursor_keys = false;          // DECCKM (?1): application cursor keys
    bool keypad = false;               // DECKPAM: application keypad
    bool bracketed_paste = false;      // ?2004
    bool focus_reports = false;        // ?1004
    bool synchronized_update = false;  // ?2026
    std::uint16_t mouse = 0;           // the last of ?9, ?1000, ?1001, ?1002, ?1003 set; 0 none
    std::uint16_t mouse_encoding = 0;  // ?1005, ?1006, ?1015; 0 the default
    std::uint8_t cursor_shape = 0;     // DECSCUSR's parameter
    constexpr bool operator==(const Modes&) const = default;
};

struct ScrollRegion {
    int top = 0;     // 0-based, inclusive
    int bottom = 0;  // inclusive
    constexpr bool operator==(const ScrollRegion&) const = default;
};

enum class Encoding : std::uint8_t {
    Utf8,      // the bytes are UTF-8, invalid sequences shown as U+FFFD
    EightBit,  // each byte from A0h on is the character of that number
};

// Where terminals differ in what they keep, the model follows the one it stands
// for; the defaults are xterm's.
struct Dialect {
    bool drops_invalid_utf8 = false;       // an invalid sequence shows nothing (else U+FFFD)
    bool ignores_soft_reset = false;       // DECSTR changes nothing
    bool erasing_keeps_wrap = false;       // EL, ED, ECH leave a wait to wrap as it is
    bool backspace_stays_in_wrap = false;  // BS from a wait to wrap ends it on the last column
    bool ignores_uk_set = false;           // ESC ( A designates nothing
    bool column_mode_clears = false;       // DECCOLM clears the screen and homes the cursor (else ignored)
    bool string_data_takes_cancel = false;  // CAN and SUB in a DCS's data are data, not its end
    constexpr bool operator==(const Dialect&) const = default;
};

// tmux's, as tmux 3.3 shows it.
inline constexpr Dialect tmux_dialect{.drops_invalid_utf8 = true,
                                      .ignores_soft_reset = true,
                                      .erasing_keeps_wrap = true,
                                      .backspace_stays_in_wrap = true,
                                      .ignores_uk_set = true,
                                      .column_mode_clears = true,
                                      .string_data_takes_cancel = true};

class ScreenModel {
public:
    explicit ScreenModel(Size size, Encoding encoding = Encoding::Utf8, Dialect dialect = {});

    // As fast as the bytes arrive; any split of the stream leaves the same screen.
    void feed(std::span<const std::uint8_t> bytes);
    void feed(std::string_view bytes) { feed({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}); }
    // Any size from 1x1, at any byte: the lines keep their top left, the cursor's
    // line stays on the screen.
    void resize(Size size);

    Size size() const { return m_size; }
    Encoding encoding() const { return m_encoding; }
    const Dialect& dialect() const { return m_dialect; }
    // Row 0 is the top of what is shown; outside the screen, an erased cell.
    Cell cell(int column, int row) const;
    Line line(int row) const;
    Cursor cursor() const { return m_cursor; }
    const Pen& pen() const { return m_pen; }
    const Charsets& charsets() const { return m_charsets; }
    const Modes& modes() const { return m_modes; }
    ScrollRegion scroll_region() const { return m_region; }
    bool alternate_screen() const { return m_alternate; }
    // The last character written, which a REP repeats; 0 before any.
    char32_t last_character() const { return m_last_character; }
    // The hyperlink of a pen's `link`: OSC 8's parameters and URI; empty for 0.
    struct Link {
        std::string_view parameters;
        std::string_view uri;
    };
    Link link(std::uint16_t id) const;

    // Where the stream is: at ground, or inside a sequence, string or character.
    bool at_ground() const { return m_parser.state == ParserState::Ground; }
    Pending pending() const { return m_parser.pending(); }

    static constexpr std::size_t max_links = 256;  // hyperlinks kept at once

private:
    struct Row {
        Line line;
        int used = 0;  // cells from here on are erased, with `fill`'s pen
        Pen fill;
    };
    struct SavedCursor {
        Cursor cursor;
        Pen pen;
        Charsets charsets;
        bool origin = false;
    };
    struct Screen {
        CellStore cells;          // storage row s at s * columns; only rows' `used` cells are read
        std::vector<Row> rows;    // by storage row
        std::vector<int> order;   // shown row -> storage row: a scroll moves these only
        SavedCursor saved;
    };

    // The parser's steps (screen_feed.cpp).
    void execute(std::uint8_t c0);
    void escape_dispatch(std::uint8_t intermediate, std::uint8_t final_byte);
    void osc_dispatch();
    void set_line_size(LineSize size);
    // Control sequences (control_sequence.cpp), SGR (sgr.cpp).
    void csi_dispatch(const Sequence& s);
    void set_mode(const Sequence& s, bool on);
    void apply_sgr(const Parameters& p);
    // The screen's operations (screen_edit.cpp).
    void print(char32_t c);
    template <typename Char>
    void print_run(const Char* text, std::size_t count);  // narrow characters, outside insert mode
    std::size_t feed_text(const std::uint8_t* data, std::size_t i, std::size_t size);  // ground_text.cpp
    std::size_t whole_control_sequence(const std::uint8_t* data, std::size_t i, std::size_t size);
    void wrap_line();
    void line_feed();
    void reverse_index();
    void scroll_up(int top, int bottom, int count);
    void scroll_down(int top, int bottom, int count);
    void erase_cells(int row, int from, int to);  // [from, to) of a shown row
    void erase_rows(int from, int to);            // [from, to)
    Cell* row_to_move(int& count);
    void insert_cells(int count);
    void delete_cells(int count);
    void blank_across_half(int row);
    void insert_lines(int count);
    void delete_lines(int count);
    void move_to(int column, int row);            // clamped; ends a pending wrap
    void move_to_origin_row(int column, int row); // rows counted as origin mode says
    void tab_forward(int count);
    void tab_backward(int count);
    void save_cursor();
    void restore_cursor();
    void set_alternate(bool on, bool save, bool clear);
    void align_pattern();
    void reset(bool hard);
    // Cells (screen_model.cpp).
    Screen& screen() { return m_screens[m_alternate ? 1 : 0]; }
    const Screen& screen() const { return m_screens[m_alternate ? 1 : 0]; }
    Row& row_info(int row) { return screen().rows[static_cast<std::size_t>(screen().order[static_cast<std::size_t>(row)])]; }
    Cell* row_cells(int row) {
        return screen().cells.data() + static_cast<std::size_t>(screen().order[static_cast<std::size_t>(row)]) *
                                           static_cast<std::size_t>(m_size.columns);
    }
    Cell* writable(int row, int column);  // the row's cells made real up to and including `column`
    // Cells [first, last] of a row, to be written whole by the caller: only the
    // erased ones before `first` are made real.
    Cell* cells_to_write(int row, int first, int last) {
        Row& r = row_info(row);
        Cell* cells = row_cells(row);
        if (first > r.used) fill_erased(cells, r, first);
        if (last >= r.used) r.used = last + 1;
        return cells;
    }
    static void fill_erased(Cell* cells, Row& r, int to);  // the erased cells from r.used to `to` made real
    int line_columns(int row) const {     // half the screen on a double-width line
        const Screen& s = screen();
        const LineSize size = s.rows[static_cast<std::size_t>(s.order[static_cast<std::size_t>(row)])].line.size;
        return size == LineSize::Single ? m_size.columns : (m_size.columns / 2 > 1 ? m_size.columns / 2 : 1);
    }
    // What erased cells take of the pen: its background. Inline, so that it is made
    // where it goes: returned through memory, it was stored in narrow parts and then
    // loaded whole, a stall at every erase and line feed.
    Pen erase_pen() const {
        Pen p;
        p.background = m_pen.background;
        return p;
    }
    static Cell erased_with(const Pen& pen);  // a cell never written since erased with `pen`
    std::uint16_t link_id(std::string_view parameters, std::string_view uri);
    void allocate(Screen& s, Size size);
    void resize_screen(Screen& s, Size size, bool keep_cursor_line, int& cursor_row);

    Size m_size;
    Encoding m_encoding;
    Dialect m_dialect;
    Parser m_parser;
    std::array<Screen, 2> m_screens;
    bool m_alternate = false;
    Cursor m_cursor;
    Pen m_pen;
    Charsets m_charsets;
    ScrollRegion m_region;
    Modes m_modes;
    std::vector<std::uint8_t> m_tab_stops;  // 1 at a column with a stop
    char32_t m_last_character = 0;
    std::vector<std::string> m_links;       // id - 1 -> parameters, ';', uri; empty: free
};

}  // namespace vt
