// Numbers are found where a word may start (not after a letter, digit, '_' or
// '.'), and must end where a word may end; hints are prefix-free, so that a typed
// letter is either a whole hint or the start of some.
#include "host/popup/number_picking.hpp"

#include <algorithm>
#include <optional>

namespace host {

namespace {

// The home row first, the keys nearest the fingers.
constexpr std::string_view hint_letters = "asdfghjklqwertyuiopzxcvbnm";
static_assert(hint_letters.size() == hint_letter_count);

bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }
bool is_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_word(char32_t c) { return is_digit(c) || is_letter(c) || c == '_'; }

// A digit's value in either case (0..35); -1 for any other character.
int digit_value(char32_t c) {
    if (is_digit(c)) return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'z') return static_cast<int>(c - 'a') + 10;
    if (c >= 'A' && c <= 'Z') return static_cast<int>(c - 'A') + 10;
    return -1;
}

bool is_radix_digit(char32_t c, int radix) {
    const int d = digit_value(c);
    return d >= 0 && d < radix;
}

int radix_of(pc::NumberKind kind) {
    switch (kind) {
    case pc::NumberKind::Octal: return 8;
    case pc::NumberKind::Hex: return 16;
    case pc::NumberKind::Binary: return 2;
    case pc::NumberKind::Float:
    case pc::NumberKind::Decimal: break;
    }
    return 10;
}

// The radix a 0x, 0o or 0b prefix names; 0 for another letter.
int prefix_radix(char32_t letter) {
    switch (letter) {
    case 'x': case 'X': return 16;
    case 'o': case 'O': return 8;
    case 'b': case 'B': return 2;
    default: return 0;
    }
}

// A row with blanks beyond its ends, so that a look ahead needs no bound.
struct Line {
    std::u32string_view text;
    char32_t operator[](std::size_t i) const { return i < text.size() ? text[i] : U' '; }
};

std::size_t radix_digits_end(Line line, std::size_t i, int radix) {
    while (is_radix_digit(line[i], radix)) ++i;
    return i;
}

// Decimal digits from `i`, and where the first run has at most three digits, the
// groups of three after commas: 1,234,567.
std::size_t decimal_digits_end(Line line, std::size_t i) {
    const std::size_t start = i;
    i = radix_digits_end(line, i, 10);
    if (i - start > 3) return i;
    while (line[i] == ',' && is_digit(line[i + 1]) && is_digit(line[i + 2]) && is_digit(line[i + 3]) &&
           !is_digit(line[i + 4])) {
        i += 4;
    }
    return i;
}

// What follows a number ends it as a word ends: no letter (but for a unit of
// letters where one may follow: 100ms, 4GB), digit or '_', and no '.' and a digit,
// which make it part of a version or an address.
bool ends_number(Line line, std::size_t end, bool unit_allowed) {
    if (line[end] == '.' && is_digit(line[end + 1])) return false;
    if (unit_allowed) {
        while (is_letter(line[end])) ++end;
    }
    return !is_word(line[end]);
}

// 0x1f, 0o17, 0b101: the end of the prefixed number from `i`, if one starts there.
std::optional<std::size_t> prefixed_end(Line line, std::size_t i) {
    const int radix = prefix_radix(line[i + 1]);
    if (line[i] != '0' || radix == 0 || !is_radix_digit(line[i + 2], radix)) return std::nullopt;
    const std::size_t end = radix_digits_end(line, i + 2, radix);
    if (!ends_number(line, end, false)) return std::nullopt;
    return end;
}

// A decimal number with an optional sign, thousands commas, a point and an exponent.
std::optional<std::size_t> float_end(Line line, std::size_t i) {
    if (prefixed_end(line, i)) return std::nullopt;  // 0xff is no 0 with a unit
    if (line[i] == '+' || line[i] == '-') ++i;
    bool digits = false;
    if (is_digit(line[i])) {
        i = decimal_digits_end(line, i);
        digits = true;
    }
    if (line[i] == '.' && is_digit(line[i + 1])) {
        i = radix_digits_end(line, i + 1, 10);
        digits = true;
    }
    if (!digits) return std::nullopt;
    if (line[i] == 'e' || line[i] == 'E') {
        std::size_t exponent = i + 1;
        if (line[exponent] == '+' || line[exponent] == '-') ++exponent;
        if (is_digit(line[exponent])) i = radix_digits_end(line, exponent, 10);
    }
    if (!ends_number(line, i, true)) return std::nullopt;
    return i;
}

// A word of the radix's digits (decimal with its thousands commas), or a prefixed
// number; in hex a word with a letter counts from four digits on.
std::optional<std::size_t> word_end(Line line, std::size_t i, pc::NumberKind kind) {
    if (std::optional<std::size_t> end = prefixed_end(line, i)) return end;
    const int radix = radix_of(kind);
    if (!is_radix_digit(line[i], radix)) return std::nullopt;
    const std::size_t end = radix == 10 ? decimal_digits_end(line, i) : radix_digits_end(line, i, radix);
    if (!ends_number(line, end, false)) return std::nullopt;
    if (radix == 16 && end - i < 4) {
        for (std::size_t j = i; j < end; ++j) {
            if (!is_digit(line[j])) return std::nullopt;
        }
    }
    return end;
}

std::optional<std::size_t> number_end(Line line, std::size_t i, pc::NumberKind kind) {
    return kind == pc::NumberKind::Float ? float_end(line, i) : word_end(line, i, kind);
}

// The cells between a span and a range; 0 where they meet.
int gap(int first, int last, int low, int high) {
    if (last < low) return low - last;
    if (first > high) return first - high;
    return 0;
}

int distance(const ScreenNumber& n, const pc::NumberPick& window) {
    return gap(n.column, n.column + n.length - 1, window.left, window.right) +
           2 * gap(n.row, n.row, window.top, window.bottom);
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::size_t find_numbers(std::u32string_view text, pc::NumberKind kind, int row, std::span<ScreenNumber> found) {
    const Line line{text};
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size() && count < found.size();) {
        const char32_t before = i > 0 ? text[i - 1] : U' ';
        std::optional<std::size_t> end;
        if (!is_word(before) && before != '.') end = number_end(line, i, kind);
        if (!end || *end - i > pc::picked_number_capacity) {
            ++i;
            continue;
        }
        found[count++] = {static_cast<int>(i), row, static_cast<int>(*end - i)};
        i = *end;
    }
    return count;
}

void number_text(std::u32string_view cells, pc::PickedNumber& text) {
    text.clear();
    for (char32_t c : cells) {
        if (c != ',') text.push_back(static_cast<char>(c));
    }
}

std::size_t assign_hints(std::span<ScreenNumber> numbers, const pc::NumberPick& window, std::span<NumberHint> hints) {
    std::sort(numbers.begin(), numbers.end(), [&window](const ScreenNumber& a, const ScreenNumber& b) {
        const int da = distance(a, window);
        const int db = distance(b, window);
        if (da != db) return da < db;
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    const std::size_t count = std::min({numbers.size(), max_hints, hints.size()});
    // With s one-letter hints the other letters start 26 each: s + (26 - s) * 26 >= count.
    const std::size_t singles =
        count <= hint_letter_count ? count : (max_hints - count) / (hint_letter_count - 1);
    for (std::size_t i = 0; i < count; ++i) {
        NumberHint& hint = hints[i];
        hint.number = numbers[i];
        if (i < singles) {
            hint.letters = {hint_letters[i], 0};
            hint.letter_count = 1;
        } else {
            const std::size_t k = i - singles;
            hint.letters = {hint_letters[singles + k / hint_letter_count], hint_letters[k % hint_letter_count]};
            hint.letter_count = 2;
        }
    }
    return count;
}

HintResult match_hint(std::span<const NumberHint> hints, std::string_view typed) {
    std::array<char, 2> letters{};
    if (typed.empty() || typed.size() > letters.size()) return {};
    for (std::size_t i = 0; i < typed.size(); ++i) letters[i] = lower(typed[i]);
    const std::string_view wanted{letters.data(), typed.size()};
    HintResult result;
    for (std::size_t i = 0; i < hints.size(); ++i) {
        const std::string_view hint = hints[i].text();
        if (hint == wanted) return {HintMatch::Picked, i};
        if (hint.starts_with(wanted)) result.match = HintMatch::Partial;
    }
    return result;
}

}  // namespace host
