// Character widths from the generated ranges of char_width_table.inc, a code
// point in no range one cell wide: the Basic Multilingual Plane through a table
// of two bits a character made from them at compile time (16 KiB, read for
// every character past ASCII in a program's output), the rest by binary search.
#include "vt/char_width.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace vt {
namespace {

enum class Kind : std::uint8_t {
    Single,   // one cell: in no range
    Zero,     // joins the cell before
    Wide,     // two cells
    Dropped,  // the terminal shows and stores nothing
};

struct Range {
    char32_t first;
    char32_t last;
    Kind kind;
};

constexpr Range ranges[] = {
#include "vt/char_width_table.inc"
};

constexpr char32_t table_start = 0x300;  // below it only controls and DEL are not Single
constexpr char32_t last_code_point = 0x10FFFF;

constexpr bool sorted_and_disjoint() {
    for (std::size_t i = 0; i < std::size(ranges); ++i) {
        if (ranges[i].first > ranges[i].last || ranges[i].first < table_start) return false;
        if (i > 0 && ranges[i - 1].last >= ranges[i].first) return false;
    }
    return true;
}
static_assert(sorted_and_disjoint(), "char_width_table.inc must hold sorted disjoint ranges");

Kind search(char32_t c) {
    // The first range ending at or after c holds c if it also starts at or before it.
    const Range* r = std::lower_bound(std::begin(ranges), std::end(ranges), c,
                                      [](const Range& range, char32_t v) { return range.last < v; });
    return r != std::end(ranges) && r->first <= c ? r->kind : Kind::Single;
}

constexpr char32_t plane_size = 0x10000;

struct PlaneTable {
    std::uint8_t kinds[plane_size / 4] = {};  // Kind in two bits, four a byte; Single is 0
};

constexpr PlaneTable make_plane_table() {
    PlaneTable t;
    for (const Range& r : ranges) {
        if (r.first >= plane_size) break;
        for (char32_t c = r.first; c <= r.last && c < plane_size; ++c) {
            t.kinds[c / 4] = static_cast<std::uint8_t>(t.kinds[c / 4] | static_cast<unsigned>(r.kind) << (c % 4 * 2));
        }
    }
    return t;
}
static_assert(static_cast<unsigned>(Kind::Single) == 0 && static_cast<unsigned>(Kind::Dropped) < 4);

constexpr PlaneTable plane_table = make_plane_table();

Kind kind_of(char32_t c) {
    if (c < table_start) return c < 0x20 || (c >= 0x7F && c <= 0x9F) ? Kind::Dropped : Kind::Single;
    if (c < plane_size) return static_cast<Kind>(plane_table.kinds[c / 4] >> (c % 4 * 2) & 3);
    if (c > last_code_point) return Kind::Dropped;
    return search(c);
}

}  // namespace

int char_width(char32_t c) {
    switch (kind_of(c)) {
    case Kind::Single: return 1;
    case Kind::Wide: return 2;
    case Kind::Zero:
    case Kind::Dropped: return 0;
    }
    return 1;
}

bool is_printable(char32_t c) {
    return kind_of(c) != Kind::Dropped;
}

int printed_width(char32_t c) {
    switch (kind_of(c)) {
    case Kind::Single: return 1;
    case Kind::Wide: return 2;
    case Kind::Zero: return 0;
    case Kind::Dropped: return -1;
    }
    return 1;
}

}  // namespace vt
