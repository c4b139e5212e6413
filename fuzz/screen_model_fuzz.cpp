// Fuzzes the screen model: any program output, fed in random pieces with resizes
// between them, the whole screen read after each step and its invariants checked;
// at the end it must equal a second model fed the same bytes in one piece between
// the same resizes.
//
// The input is the output itself, with two commands after the marker FE FF (bytes a
// UTF-8 stream never holds): "R<columns>x<rows>;" resizes, "S" ends a piece there.
// An input that starts with FE FF '8' is read as eight-bit text, one that starts
// with FE FF 'T' by tmux's rules (then FE FF '8' may follow).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "require.hpp"
#include "vt/screen_model.hpp"

namespace {

using fuzzing::require;

constexpr int max_columns = 500;
constexpr int max_rows = 200;
// Cells read per input, past which a read checks the state but not every cell.
constexpr long cell_read_budget = 4'000'000;

// One piece of output to feed, or a resize.
struct Step {
    std::string bytes;
    std::optional<vt::Size> size;
};

// Sizes from 1x1 to 500x200, mostly small: the edge cases live there.
vt::Size random_size(std::mt19937& random) {
    auto dimension = [&](int max) {
        const int kind = std::uniform_int_distribution<int>(0, 7)(random);
        if (kind < 5) return std::uniform_int_distribution<int>(1, 12)(random);
        if (kind < 7) return std::uniform_int_distribution<int>(1, 100)(random);
        return std::uniform_int_distribution<int>(1, max)(random);
    };
    return {dimension(max_columns), dimension(max_rows)};
}

// "R<columns>x<rows>;": the size and the bytes it takes.
std::optional<std::pair<vt::Size, std::size_t>> parse_resize(std::string_view s) {
    if (s.empty() || s[0] != 'R') return std::nullopt;
    std::size_t i = 1;
    auto number = [&](int max) -> std::optional<int> {
        const std::size_t start = i;
        long value = 0;
        while (i < s.size() && i - start < 6 && s[i] >= '0' && s[i] <= '9') value = value * 10 + (s[i++] - '0');
        if (i == start) return std::nullopt;
        return static_cast<int>(std::clamp<long>(value, 1, max));
    };
    const auto columns = number(max_columns);
    if (!columns || i >= s.size() || s[i++] != 'x') return std::nullopt;
    const auto rows = number(max_rows);
    if (!rows || i >= s.size() || s[i++] != ';') return std::nullopt;
    return std::pair{vt::Size{*columns, *rows}, i};
}

// The pieces and resizes of one input: commands where the input gives them, random
// splits and the odd random resize elsewhere.
std::vector<Step> plan(std::string_view input, std::mt19937& random) {
    std::vector<Step> steps;
    std::string piece;
    auto end_piece = [&] {
        if (!piece.empty()) steps.push_back({std::move(piece), std::nullopt});
        piece.clear();
    };
    std::size_t piece_length = 0;
    auto next_length = [&] {
        return std::uniform_int_distribution<int>(0, 3)(random) == 0 ? std::uniform_int_distribution<std::size_t>(1, 256)(random)
                                                                      : std::uniform_int_distribution<std::size_t>(1, 8)(random);
    };
    piece_length = next_length();
    std::size_t at = 0;
    while (at < input.size()) {
        if (input.substr(at, 2) == "\xfe\xff") {
            const std::string_view command = input.substr(at + 2);
            if (const auto resize = parse_resize(command)) {
                end_piece();
                steps.push_back({{}, resize->first});
                at += 2 + resize->second;
                continue;
            }
            if (!command.empty() && command[0] == 'S') {
                end_piece();
                at += 3;
                continue;
            }
        }
        piece += input[at++];
        if (piece.size() >= piece_length) {
            end_piece();
            piece_length = next_length();
            if (std::uniform_int_distribution<int>(0, 23)(random) == 0) steps.push_back({{}, random_size(random)});
        }
    }
    end_piece();
    return steps;
}

std::string link_text(const vt::ScreenModel& m, std::uint16_t id) {
    const auto link = m.link(id);
    return std::string(link.parameters) + ";" + std::string(link.uri);
}

// Everything a reader can see, checked as it is read.
void read_all(const vt::ScreenModel& m, long& budget) {
    const vt::Size size = m.size();
    require(size.columns >= 1 && size.columns <= max_columns && size.rows >= 1 && size.rows <= max_rows);
    const vt::Cursor cursor = m.cursor();
    require(cursor.column >= 0 && cursor.column < size.columns);
    require(cursor.row >= 0 && cursor.row < size.rows);
    const vt::ScrollRegion region = m.scroll_region();
    require(region.top >= 0 && region.top <= region.bottom && region.bottom < size.rows);
    const vt::Charsets& charsets = m.charsets();
    require(charsets.gl <= 3);
    require(charsets.single_shift == 0 || charsets.single_shift == 2 || charsets.single_shift == 3);
    const vt::Pending pending = m.pending();
    require(pending.prefix.size() <= vt::Parser::max_prefix);
    require(m.at_ground() == (pending.state == vt::ParserState::Ground));
    if (m.pen().link != 0) require(!m.link(m.pen().link).uri.empty());
    require(m.cell(-1, 0).character == vt::erased && m.cell(size.columns, size.rows - 1).character == vt::erased);
    require(m.cell(0, size.rows).character == vt::erased && m.cell(0, -1).character == vt::erased);
    (void)m.modes();
    (void)m.last_character();

    const long cells = static_cast<long>(size.columns) * size.rows;
    const bool every_cell = budget >= cells;
    if (every_cell) budget -= cells;
    for (int row = 0; row < size.rows; ++row) {
        const vt::Line line = m.line(row);
        require(line.size <= vt::LineSize::DoubleBottom);
        if (!every_cell && row != cursor.row) continue;
        for (int column = 0; column < size.columns; ++column) {
            const vt::Cell cell = m.cell(column, row);
            require(cell.width <= 2);
            if (cell.width == 2) require(column + 1 < size.columns && m.cell(column + 1, row).width == 0);
            if (cell.width == 0) require(column > 0 && m.cell(column - 1, row).width == 2);
            if (cell.dec_graphics) require(cell.source >= 0x5F && cell.source <= 0x7E);
            if (cell.pen.link != 0) require(!m.link(cell.pen.link).uri.empty());
        }
    }
}

// Two models alike: the same cells (links by what they point to), cursor, pen, modes
// and state. A prefix is compared only while something is pending.
void require_same(const vt::ScreenModel& a, const vt::ScreenModel& b) {
    require(a.size() == b.size());
    for (int row = 0; row < a.size().rows; ++row) {
        require(a.line(row) == b.line(row));
        for (int column = 0; column < a.size().columns; ++column) {
            vt::Cell x = a.cell(column, row);
            vt::Cell y = b.cell(column, row);
            require((x.pen.link == 0) == (y.pen.link == 0));
            if (x.pen.link != 0) require(link_text(a, x.pen.link) == link_text(b, y.pen.link));
            x.pen.link = y.pen.link = 0;
            require(x == y);
        }
    }
    require(a.cursor() == b.cursor());
    vt::Pen pa = a.pen(), pb = b.pen();
    require((pa.link == 0) == (pb.link == 0));
    if (pa.link != 0) require(link_text(a, pa.link) == link_text(b, pb.link));
    pa.link = pb.link = 0;
    require(pa == pb);
    require(a.modes() == b.modes());
    require(a.charsets() == b.charsets());
    require(a.scroll_region() == b.scroll_region());
    require(a.alternate_screen() == b.alternate_screen());
    require(a.last_character() == b.last_character());
    require(a.pending().state == b.pending().state);
    if (!a.at_ground()) {
        const auto x = a.pending().prefix, y = b.pending().prefix;
        require(std::equal(x.begin(), x.end(), y.begin(), y.end()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    vt::Dialect dialect;
    if (input.starts_with("\xfe\xff" "T")) {
        dialect = vt::tmux_dialect;
        input.remove_prefix(3);
    }
    vt::Encoding encoding = vt::Encoding::Utf8;
    if (input.starts_with("\xfe\xff" "8")) {
        encoding = vt::Encoding::EightBit;
        input.remove_prefix(3);
    }
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : input) hash = (hash ^ c) * 16777619u;
    std::mt19937 random(hash);
    const std::vector<Step> steps = plan(input, random);

    // Model in pieces, each step read in full; the whole one fed between resizes only.
    vt::ScreenModel pieces({80, 24}, encoding, dialect);
    vt::ScreenModel whole({80, 24}, encoding, dialect);
    std::string run;
    long budget = cell_read_budget;
    for (const Step& step : steps) {
        if (step.size) {
            pieces.resize(*step.size);
            whole.feed(run);
            run.clear();
            whole.resize(*step.size);
            require(pieces.size() == *step.size);
        } else {
            pieces.feed(step.bytes);
            run += step.bytes;
        }
        read_all(pieces, budget);
    }
    whole.feed(run);
    read_all(whole, budget);
    require_same(pieces, whole);
    return 0;
}
