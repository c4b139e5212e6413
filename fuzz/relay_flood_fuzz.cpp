// Fuzzes a resident copy's screen over a long run, as the relay drives it: the
// program's output in chunks of any size, resizes at any moment, pop-ups opened
// and closed again and again (the output held while one is open, written after
// it), stops after which the shell that ran the copy has written over the screen
// and the copy draws it again (SIGCONT), and an end while a window is open
// (SIGTERM). The program's screen model and the user's terminal (a second model)
// must agree whenever no window is shown; while one is, every changed cell shows
// text memory and every other the program's.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "host/null_source.hpp"
#include "host/popup/popup_screen.hpp"
#include "host/relay/unfinished_output.hpp"
#include "popup_checks.hpp"
#include "require.hpp"
#include "vt/screen_model.hpp"

namespace {

using fuzzing::require;
using fuzzing::TextCell;

constexpr std::uint8_t cancel = 0x18;

// The input, read from the front; what is missing reads as zero.
struct Input {
    std::span<const std::uint8_t> bytes;
    std::uint8_t byte() {
        if (bytes.empty()) return 0;
        const std::uint8_t b = bytes.front();
        bytes = bytes.subspan(1);
        return b;
    }
    std::span<const std::uint8_t> take(std::size_t count) {
        const std::span<const std::uint8_t> taken = bytes.first(std::min(count, bytes.size()));
        bytes = bytes.subspan(taken.size());
        return taken;
    }
};

// Bit 6 of `rows`: a size the pop-up opens in, 80x24 up to 200x60; else any from
// 1x1 up to 200x60.
vt::Size size_of(std::uint8_t columns, std::uint8_t rows) {
    if ((rows & 0x40) != 0) return {host::min_columns + columns % 121, host::min_rows + (rows & 0x3F) % 37};
    return {1 + columns % 200, 1 + (rows & 0x3F) % 60};
}

class Flood {
public:
    explicit Flood(host::ColourMode mode, vt::Size size)
        : m_mode(mode), m_program(size), m_terminal(size), m_pc(m_none, host::text_columns_for(size.columns)),
          m_popup(mode, host::GlyphSet::Utf8) {}

    // The program writes: to its model and the terminal, or held while a window is
    // open. As the relay hands it on: the start of a UTF-8 character waits for the
    // rest of it, so that the terminal never holds half of one.
    void output(std::span<const std::uint8_t> bytes) {
        if (m_open) {
            m_held.insert(m_held.end(), bytes.begin(), bytes.end());
            return;
        }
        m_tail.insert(m_tail.end(), bytes.begin(), bytes.end());
        const std::size_t ready = m_tail.size() - host::unfinished_utf8_tail(m_tail);
        m_program.feed(std::span<const std::uint8_t>(m_tail).first(ready));
        m_terminal.feed(std::span<const std::uint8_t>(m_tail).first(ready));
        m_tail.erase(m_tail.begin(), m_tail.begin() + static_cast<std::ptrdiff_t>(ready));
        check_closed();
    }

    void resize(vt::Size size) {
        m_program.resize(size);
        m_terminal.resize(size);
        if (m_open) {
            // Text memory keeps its rows while the window is open; it is drawn again whole.
            m_pending_columns = host::text_columns_for(size.columns);
            m_popup.invalidate();
            render();
        } else {
            m_pc.set_column_count(static_cast<std::uint8_t>(host::text_columns_for(size.columns)));
            check_closed();
        }
    }

    // The hot key, on a terminal the window fits: a sequence the program left
    // unfinished is cut at both first.
    void open(Input& in) {
        if (m_open || !host::fits_calculator({m_program.size().columns, m_program.size().rows})) return;
        if (!m_program.at_ground()) output(std::span<const std::uint8_t>(&cancel, 1));
        m_popup.project(m_pc, m_program);
        m_text_columns = m_pc.column_count();
        m_projection.clear();
        for (int row = 0; row < pc::text_rows; ++row) {
            for (int column = 0; column < m_text_columns; ++column) {
                m_projection.push_back({m_pc.cell_character(column, row), m_pc.cell_attribute(column, row)});
            }
        }
        m_open = true;
        type(in);
    }

    // A key step: text memory changed at an offset, then drawn.
    void type(Input& in) {
        if (!m_open) return;
        const std::size_t text_bytes = 2 * m_projection.size();
        const std::size_t offset = static_cast<std::size_t>(in.byte() << 8 | in.byte());
        const std::span<const std::uint8_t> written = in.take(in.byte());
        for (std::size_t k = 0; k < written.size(); ++k) {
            m_pc.write_byte(m_pc.text_segment(), static_cast<std::uint16_t>((offset + k) % text_bytes), written[k]);
        }
        render();
    }

    // ESC: text memory is the program's screen again; the output held comes after.
    void close() {
        if (!m_open) return;
        for (std::size_t c = 0; c < m_projection.size(); ++c) {
            const int row = static_cast<int>(c) / m_text_columns, column = static_cast<int>(c) % m_text_columns;
            m_pc.set_cell(column, row, m_projection[c].character, m_projection[c].attribute);
        }
        m_terminal.feed(m_popup.render(m_pc, m_program));
        closed();
    }

    // SIGTERM with the window open: the window taken away as it is.
    void end() {
        if (!m_open) return;
        m_terminal.feed(m_popup.close(m_pc, m_program));
        closed();
    }

    // SIGSTOP, the shell that ran the copy writes its lines (text, line ends and
    // colours), fg: the copy draws the screen again. Where the program stopped
    // inside a sequence nothing can be drawn, and the shell's lines stay: that
    // case is the shell writing nothing.
    void stop_and_continue(Input& in) {
        const std::span<const std::uint8_t> shell = in.take(in.byte());
        if (m_open || m_program.at_ground()) {
            for (std::uint8_t b : shell) {
                const std::uint8_t c = b % 0x62;  // printable ASCII, and two more for line ends
                if (c == 0x60) {
                    m_terminal.feed("\r\n");
                } else if (c == 0x61) {
                    m_terminal.feed(b & 0x80 ? "\x1b[1;32m" : "\x1b[0m");
                } else {
                    const char character = static_cast<char>(0x20 + c % 0x5F);
                    m_terminal.feed(std::string_view(&character, 1));
                }
            }
        }
        m_terminal.feed(m_popup.redraw_after_stop(m_pc, m_program));
        if (m_open) {
            fuzzing::check_open(m_pc, m_projection, m_text_columns, m_program, m_terminal, m_mode);
        } else {
            check_closed();
        }
    }

    bool diverged() const { return m_diverged; }
    bool window_open() const { return m_open; }

private:
    // A window drawn; where text memory is the program's everywhere it has gone.
    void render() {
        m_terminal.feed(m_popup.render(m_pc, m_program));
        if (!m_popup.active()) return closed();
        fuzzing::check_open(m_pc, m_projection, m_text_columns, m_program, m_terminal, m_mode);
    }

    void closed() {
        require(!m_popup.active());
        m_open = false;
        if (m_pending_columns) m_pc.set_column_count(static_cast<std::uint8_t>(m_pending_columns));
        m_pending_columns = 0;
        check_closed();
        std::vector<std::uint8_t> held;
        held.swap(m_held);
        output(held);
    }

    // Once the cursor could not be put back (in origin mode outside the scroll
    // region), the program's output lands elsewhere at the terminal: nothing is
    // compared after that.
    void check_closed() {
        if (!m_diverged && !fuzzing::check_closed(m_program, m_terminal)) m_diverged = true;
    }

    host::ColourMode m_mode;
    vt::ScreenModel m_program;
    vt::ScreenModel m_terminal;
    host_testing::NullSource m_none;
    pc::Machine m_pc;
    host::PopupScreen m_popup;
    bool m_open = false;
    int m_text_columns = 0;
    int m_pending_columns = 0;
    std::vector<TextCell> m_projection;
    std::vector<std::uint8_t> m_held;
    std::vector<std::uint8_t> m_tail;  // the start of a character, waiting for its end
    bool m_diverged = false;
};

}  // namespace

// Byte 0: bit 0 true colour. Bytes 1-2: the terminal's size, as size_of() takes
// them. Then steps, each a byte whose low three bits say what happens:
//   0, 1, 2: output of the next byte's count of bytes (times 16 with bit 3 set);
//   3: a resize to the next two bytes' size (one the window fits in while it is open);
//   4: the hot key (a window opens, then a key step) or, while one is open, ESC;
//   5: a key step in the window: two bytes of offset into text memory, a count
//      and that many bytes written there, then drawn;
//   6: a stop and continue: a count and that many bytes the shell writes;
//   7: SIGTERM, ending the run (and a window still open).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    Input in{{data, size}};
    const host::ColourMode mode = (in.byte() & 1) != 0 ? host::ColourMode::TrueColour : host::ColourMode::Palette16;
    const std::uint8_t columns = in.byte();
    const std::uint8_t rows = in.byte();
    // On the heap: two models, a machine and the pop-up's drawing are large.
    auto flood = std::make_unique<Flood>(mode, size_of(columns, rows));
    flood->output({reinterpret_cast<const std::uint8_t*>(fuzzing::first_character.data()),
                   fuzzing::first_character.size()});
    while (!in.bytes.empty() && !flood->diverged()) {
        const std::uint8_t step = in.byte();
        switch (step & 7) {
        case 0:
        case 1:
        case 2: {
            const std::size_t count = std::size_t{in.byte()} * ((step & 8) != 0 ? 16 : 1);
            flood->output(in.take(count));
            break;
        }
        case 3: {
            // While a window is open, only to sizes it fits in: a terminal shrunk
            // below it shows a notice, which popup_screen_fuzz checks.
            const std::uint8_t c = in.byte();
            const std::uint8_t r = in.byte();
            flood->resize(size_of(c, flood->window_open() ? static_cast<std::uint8_t>(r | 0x40) : r));
            break;
        }
        case 4:
            if ((step & 8) != 0) flood->close();
            else flood->open(in);
            break;
        case 5: flood->type(in); break;
        case 6: flood->stop_and_continue(in); break;
        case 7: flood->end(); return 0;
        }
    }
    flood->close();
    return 0;
}
