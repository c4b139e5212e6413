// Text at the ground state a run at a time: the bytes that each make one narrow
// cell (printable ASCII, an invalid byte's U+FFFD, a narrow UTF-8 character) are
// decoded into a buffer and written together, other characters (wide ones,
// marks) printed in their place and the bytes that show nothing passed over, up
// to the first byte only the parser's machine takes: a control that acts, ESC, a
// character the piece ends inside. Random output is mostly such bytes, each on
// its own a branch the processor cannot foresee: here most of them cost none.
#include <array>
#include <type_traits>

#include "vt/char_width.hpp"
#include "vt/control_bytes.hpp"
#include "vt/screen_model.hpp"
#include "vt/utf8_bytes.hpp"

namespace vt {

namespace {

constexpr char32_t skip = 0x110000;  // a byte that shows nothing
constexpr char32_t zero_width_joiner = U'\u200D';

// What a byte at the ground state is: a character of its own, nothing, a UTF-8
// lead, or a byte for the machine (a C0 control that changes something, ESC).
enum class Kind : std::uint8_t { Character, Lead, Machine };

struct GroundByte {
    char32_t shown = skip;  // the character, or skip; for a lead, what it shows broken
    Kind kind = Kind::Character;
    std::uint8_t low = 0, high = 0;  // a lead's first continuations allowed
    std::uint8_t continuations = 0;
};

constexpr bool acts(std::uint8_t c0) { return (c0 >= 0x08 && c0 <= 0x0F) || c0 == esc; }

using ByteTable = std::array<GroundByte, 256>;

constexpr ByteTable byte_table(Encoding encoding, bool drops_invalid) {
    ByteTable t{};
    const char32_t invalid = drops_invalid ? skip : replacement;
    for (int i = 0; i < 256; ++i) {
        const auto b = static_cast<std::uint8_t>(i);
        GroundByte g;
        if (b < 0x20) {
            if (acts(b)) g.kind = Kind::Machine;
        } else if (b < 0x7F) {
            g.shown = b;
        } else if (b == del) {
        } else if (encoding == Encoding::EightBit) {
            if (b >= 0xA0) g.shown = b;  // 80h..9Fh: C1 controls, nothing
        } else if (continuations(b) > 0) {
            g = {invalid, Kind::Lead, 0, 0, static_cast<std::uint8_t>(continuations(b))};
            for (int c = 0xFF; c >= 0x80; --c) {
                if (first_continuation_allowed(b, static_cast<std::uint8_t>(c))) g.low = static_cast<std::uint8_t>(c);
            }
            for (int c = 0x80; c <= 0xFF; ++c) {
                if (first_continuation_allowed(b, static_cast<std::uint8_t>(c))) g.high = static_cast<std::uint8_t>(c);
            }
        } else {
            g.shown = invalid;
        }
        t[static_cast<std::size_t>(i)] = g;
    }
    return t;
}

constexpr ByteTable utf8_table = byte_table(Encoding::Utf8, false);
constexpr ByteTable utf8_dropping_table = byte_table(Encoding::Utf8, true);
constexpr ByteTable eight_bit_table = byte_table(Encoding::EightBit, false);

}  // namespace

std::size_t ScreenModel::feed_text(const std::uint8_t* data, std::size_t i, std::size_t size) {
    // Where invalid sequences show nothing, as tmux reads them, a lead broken by a
    // byte from 80h on takes that byte with it; an ASCII byte starts afresh. Under
    // the other rules a byte's step is known before its entry is read, so the loop
    // is made for each: the bytes are then read ahead of their entries.
    auto text_with = [&](const ByteTable& table, auto breaker_taken_rule) -> std::size_t {
        constexpr bool breaker_taken = decltype(breaker_taken_rule)::value;
        std::array<char32_t, 256> run;  // left uninitialised: only the first n are read
        std::size_t n = 0;
        // The piece's last byte is left to the machine, which keeps a lead it ends on.
        while (i + 1 < size) {
            const GroundByte& g = table[data[i]];
            // A lead that its next byte breaks shows its U+FFFD at once, as a character
            // of its own would: the branch is taken only for a character that goes
            // on, or a byte for the machine.
            const std::uint8_t next = data[i + 1];
            const bool lead = g.kind == Kind::Lead;
            const bool goes_on = lead & (next >= g.low) & (next <= g.high);
            if (!(goes_on | (g.kind == Kind::Machine))) {
                run[n] = g.shown;
                n += g.shown != skip;
                i += 1 + (breaker_taken && lead && next >= 0x80);
            } else if (!lead) {
                break;
            } else {
                // The rest of a UTF-8 character: decoded here when whole in this piece
                // and narrow; broken, one U+FFFD, and the byte that broke it starts afresh.
                const std::size_t count = g.continuations;
                char32_t c = data[i] & (0x3Fu >> count);
                std::size_t k = 1;
                for (; k <= count && i + k < size; ++k) {
                    const std::uint8_t b = data[i + k];
                    if (k > 1 && !is_continuation(b)) break;
                    c = (c << 6) | (b & 0x3Fu);
                }
                if (k <= count) {
                    if (i + k >= size) break;  // the piece ends inside it: the machine keeps it
                    if (g.shown != skip) run[n++] = g.shown;
                    i += k + (breaker_taken && data[i + k] >= 0x80);
                } else if (c < 0xA0) {
                    i += k;  // U+0080..U+009F: C1 controls, shown as nothing
                } else if (c < 0x300 || (c != zero_width_joiner && printed_width(c) == 1)) {
                    run[n++] = c;
                    i += k;
                } else {
                    // Wide, a mark, or shown as nothing: print() takes it, after the
                    // run before it.
                    print_run(run.data(), n);
                    n = 0;
                    print(c);
                    i += k;
                }
            }
            if (n == run.size()) {
                print_run(run.data(), n);
                n = 0;
            }
        }
        if (n > 0) print_run(run.data(), n);
        return i;
    };
    if (m_encoding == Encoding::EightBit) return text_with(eight_bit_table, std::false_type{});
    if (m_dialect.drops_invalid_utf8) return text_with(utf8_dropping_table, std::true_type{});
    return text_with(utf8_table, std::false_type{});
}

}  // namespace vt
