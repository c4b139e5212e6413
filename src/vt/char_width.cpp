// Character widths by binary search over the generated ranges of
// char_width_table.inc; a code point in no range is one cell wide.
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

Kind kind_of(char32_t c) {
    if (c < table_start) return c < 0x20 || (c >= 0x7F && c <= 0x9F) ? Kind::Dropped : Kind::Single;
    if (c > last_code_point) return Kind::Dropped;
    // The first range ending at or after c holds c if it also starts at or before it.
    const Range* r = std::lower_bound(std::begin(ranges), std::end(ranges), c,
                                      [](const Range& range, char32_t v) { return range.last < v; });
    return r != std::end(ranges) && r->first <= c ? r->kind : Kind::Single;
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

}  // namespace vt
