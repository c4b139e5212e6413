// The parser's loop: each byte by the state it comes in, with text at the ground
// state taken a run at a time. A piece of the stream that ends inside
// a sequence keeps that sequence's bytes as the pending prefix.
#include <algorithm>
#include <bit>
#include <cstring>

#include "vt/control_bytes.hpp"
#include "vt/screen_model.hpp"
#include "vt/utf8_bytes.hpp"

namespace vt {

namespace {

constexpr bool printable_ascii(std::uint8_t b) { return b >= 0x20 && b < 0x7F; }

// Where the printable ASCII from data[i] on ends: eight bytes at a time, each
// word's bytes below 20h or from 7Fh on marked in its top bits (the lowest mark
// is exact, the first such byte).
std::size_t printable_end(const std::uint8_t* data, std::size_t i, std::size_t size) {
    constexpr std::uint64_t ones = ~std::uint64_t{0} / 255, tops = ones * 0x80;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= size; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, data + i, sizeof word);
            const std::uint64_t below = (word - ones * 0x20) & ~word;  // under 20h: the borrow sets the top
            const std::uint64_t above = (word + ones) | word;           // 7Fh on: one more sets the top, or it was
            const std::uint64_t marks = (below | above) & tops;
            if (marks != 0) return i + static_cast<std::size_t>(std::countr_zero(marks) / 8);
        }
    }
    while (i < size && printable_ascii(data[i])) ++i;
    return i;
}

void start_sequence(Parser& p) {
    p.sequence.private_marker = 0;
    p.sequence.intermediate = 0;
    p.sequence.intermediate_count = 0;
    p.sequence.parameters.count = 0;
    p.sequence.parameters.values[0] = 0;
    p.sequence.parameters.given[0] = false;
    p.sequence.parameters.after_colon[0] = false;
    p.parameter_index = 0;
}

// A digit or separator of a sequence's parameters.
[[gnu::always_inline]] inline void parameter_byte(Parser& p, std::uint8_t b) {
    Parameters& ps = p.sequence.parameters;
    if (b >= '0' && b <= '9') {
        if (p.parameter_index < Parameters::max_parameters) {
            int& v = ps.values[p.parameter_index];
            v = std::min(v * 10 + (b - '0'), Parameters::max_value);
            ps.given[p.parameter_index] = true;
            ps.count = std::max(ps.count, p.parameter_index + 1);
        }
        return;
    }
    if (ps.count == 0) ps.count = 1;  // an empty first parameter
    if (p.parameter_index < Parameters::max_parameters) ++p.parameter_index;
    if (p.parameter_index < Parameters::max_parameters) {
        ps.values[p.parameter_index] = 0;
        ps.given[p.parameter_index] = false;
        ps.after_colon[p.parameter_index] = b == ':';
        ps.count = p.parameter_index + 1;
    }
}

// An intermediate byte: the last one kept, and how many came.
void intermediate_byte(Parser& p, std::uint8_t b, ParserState intermediate_state) {
    if (p.state != intermediate_state) p.sequence.intermediate_count = 0;
    p.state = intermediate_state;
    p.sequence.intermediate = b;
    ++p.sequence.intermediate_count;
}

constexpr bool parameter_character(std::uint8_t b) { return (b >= '0' && b <= '9') || b == ';' || b == ':'; }

}  // namespace

// A whole control sequence at data[i] (ESC [, a private marker, parameters, one
// intermediate, the final byte), the common case, read and dispatched in one go
// as the machine would: where it ends, or i where the machine must take it (a
// control or any other byte inside, a malformed one, one the piece ends inside).
std::size_t ScreenModel::whole_control_sequence(const std::uint8_t* data, std::size_t i, std::size_t size) {
    std::size_t k = i + 2;
    if (k >= size || data[i + 1] != '[') return i;
    Parser& p = m_parser;
    start_sequence(p);
    if (data[k] >= 0x3C && data[k] <= 0x3F) p.sequence.private_marker = data[k++];
    while (k < size && parameter_character(data[k])) parameter_byte(p, data[k++]);
    if (k < size && data[k] >= 0x20 && data[k] <= 0x2F) {
        p.sequence.intermediate = data[k++];
        p.sequence.intermediate_count = 1;
    }
    if (k >= size || data[k] < 0x40 || data[k] > 0x7E) return i;
    p.sequence.final_byte = data[k];
    csi_dispatch(p.sequence);
    return k + 1;
}

void Parser::keep(std::span<const std::uint8_t> bytes) {
    const std::size_t room = max_prefix - prefix_size;
    if (bytes.size() > room) prefix_whole = false;
    const std::size_t n = std::min(bytes.size(), room);
    std::copy_n(bytes.data(), n, prefix.data() + prefix_size);
    prefix_size += n;
}

void ScreenModel::feed(std::span<const std::uint8_t> bytes) {
    Parser& p = m_parser;
    const std::uint8_t* const data = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t start = 0;  // where the pending sequence's bytes in this piece begin
    // From the ground state into a sequence (or, from one, into a new one) at byte i.
    auto begin_sequence = [&](ParserState state, std::size_t i) {
        p.state = state;
        p.prefix_size = 0;
        p.prefix_whole = true;
        start = i;
    };
    // A control that acts inside a sequence is no part of it.
    auto execute_inside = [&](std::uint8_t b, std::size_t i) {
        p.keep({data + start, i - start});
        start = i + 1;
        execute(b);
    };
    auto end_string = [&]() {
        p.state = ParserState::Ground;
        p.string_escape = false;
    };

    std::size_t i = 0;
    while (i < size) {
        const std::uint8_t b = data[i];
        switch (p.state) {
        case ParserState::Ground: {
            const Charsets& cs = m_charsets;
            const bool plain = cs.designations[cs.gl] == 'B' && cs.single_shift == 0 && !m_modes.insert;
            if (printable_ascii(b)) {
                std::size_t end = printable_end(data, i + 1, size);
                if (!plain) {
                    for (std::size_t k = i; k < end; ++k) print(data[k]);
                } else if (end == size || data[end] < 0x7F) {
                    print_run(data + i, end - i);  // text up to a control or ESC, as programs write it
                } else {
                    end = feed_text(data, i, size);  // text and other characters mixed
                }
                i = end;
                continue;
            }
            if (b >= 0x80 && plain) {
                const std::size_t end = feed_text(data, i, size);
                if (end > i) {
                    i = end;
                    continue;
                }
            }
            if (b == esc) {
                const std::size_t end = whole_control_sequence(data, i, size);
                if (end > i) {
                    i = end;
                    continue;
                }
                begin_sequence(ParserState::Escape, i);
            } else if (b < 0x20) {
                execute(b);
            } else if (b == del) {
            } else if (m_encoding == Encoding::EightBit) {
                if (b >= 0xA0) print(b);  // 80h..9Fh: C1 controls, which no terminal here acts on
            } else {
                const int n = continuations(b);
                if (n < 0) {
                    if (!m_dialect.drops_invalid_utf8) print(replacement);
                } else {
                    begin_sequence(ParserState::Utf8, i);
                    p.utf8_left = n;
                    p.utf8_lead = b;
                    p.code_point = b & (0x3F >> n);
                }
            }
            ++i;
            continue;
        }
        case ParserState::Utf8: {
            const int taken = continuations(p.utf8_lead) - p.utf8_left;
            const bool allowed = taken == 0 ? first_continuation_allowed(p.utf8_lead, b) : is_continuation(b);
            if (!allowed) {
                // The broken character shows as one replacement; the byte starts
                // afresh. Where it shows nothing, a byte from 80h on is taken with it.
                p.state = ParserState::Ground;
                if (!m_dialect.drops_invalid_utf8) print(replacement);
                else if (b >= 0x80) ++i;
                continue;
            }
            p.code_point = (p.code_point << 6) | (b & 0x3F);
            if (--p.utf8_left == 0) {
                p.state = ParserState::Ground;
                if (p.code_point >= 0xA0) print(p.code_point);  // U+0080..U+009F: C1 controls, shown as nothing
            }
            ++i;
            continue;
        }
        default: break;
        }

        // Inside a sequence or string. CAN and SUB end any of them unfinished
        // (for some terminals all but a DCS's data).
        if ((b == can || b == sub) && !(p.state == ParserState::DcsPassthrough && m_dialect.string_data_takes_cancel)) {
            p.state = ParserState::Ground;
            p.string_escape = false;
            ++i;
            continue;
        }
        if (in_string(p.state)) {
            if (p.string_escape) {
                p.string_escape = false;
                if (b == '\\') {
                    if (p.state == ParserState::OscString) osc_dispatch();
                    end_string();
                    ++i;
                    continue;
                }
                // The ESC ended the string and begins a sequence of its own.
                begin_sequence(ParserState::Escape, i);
                static constexpr std::uint8_t escape_byte[] = {esc};
                p.keep(escape_byte);
                continue;
            }
            if (b == esc) {
                p.string_escape = true;
            } else if (p.state == ParserState::OscString) {
                if (b == bel) {
                    osc_dispatch();
                    end_string();
                } else if (b >= 0x20) {
                    // Past its bound an OSC is kept as too long: none of it is acted on.
                    if (p.string_size < Parser::max_string) p.string[p.string_size] = b;
                    if (p.string_size <= Parser::max_string) ++p.string_size;
                }
            } else if (p.state == ParserState::DcsEntry || p.state == ParserState::DcsParam ||
                       p.state == ParserState::DcsIntermediate) {
                if (b >= 0x40 && b <= 0x7E) p.state = ParserState::DcsPassthrough;
                else if (parameter_character(b) || (b >= 0x3C && b <= 0x3F)) p.state = ParserState::DcsParam;
                else if (b >= 0x20 && b <= 0x2F) p.state = ParserState::DcsIntermediate;
            }
            ++i;
            continue;
        }
        if (b == esc) {
            begin_sequence(ParserState::Escape, i);
            ++i;
            continue;
        }
        if (b < 0x20) {
            execute_inside(b, i);
            ++i;
            continue;
        }
        if (b == del || b >= 0x80) {  // no part of any sequence: passed over
            ++i;
            continue;
        }
        switch (p.state) {
        case ParserState::Escape:
            if (b == '[') {
                p.state = ParserState::CsiEntry;
                start_sequence(p);
            } else if (b == ']') {
                p.state = ParserState::OscString;
                p.string_size = 0;
            } else if (b == 'P') {
                p.state = ParserState::DcsEntry;
            } else if (b == 'X' || b == '^' || b == '_') {
                p.state = ParserState::SosPmApcString;
            } else if (b <= 0x2F) {
                intermediate_byte(p, b, ParserState::EscapeIntermediate);
            } else {
                p.state = ParserState::Ground;
                escape_dispatch(0, b);
            }
            break;
        case ParserState::EscapeIntermediate:
            if (b <= 0x2F) {
                intermediate_byte(p, b, ParserState::EscapeIntermediate);
            } else {
                p.state = ParserState::Ground;
                if (p.sequence.intermediate_count == 1) escape_dispatch(p.sequence.intermediate, b);
            }
            break;
        case ParserState::CsiEntry:
        case ParserState::CsiParam:
            if (parameter_character(b)) {
                // The parameters of SGR, the common case, in one go.
                parameter_byte(p, b);
                while (i + 1 < size && parameter_character(data[i + 1])) parameter_byte(p, data[++i]);
                p.state = ParserState::CsiParam;
            } else if (b >= 0x3C && b <= 0x3F) {
                if (p.state == ParserState::CsiEntry) {
                    p.sequence.private_marker = b;
                    p.state = ParserState::CsiParam;
                } else {
                    p.state = ParserState::CsiIgnore;
                }
            } else if (b <= 0x2F) {
                intermediate_byte(p, b, ParserState::CsiIntermediate);
            } else {
                p.state = ParserState::Ground;
                p.sequence.final_byte = b;
                csi_dispatch(p.sequence);
            }
            break;
        case ParserState::CsiIntermediate:
            if (b <= 0x2F) {
                intermediate_byte(p, b, ParserState::CsiIntermediate);
            } else if (b <= 0x3F) {
                p.state = ParserState::CsiIgnore;
            } else {
                p.state = ParserState::Ground;
                p.sequence.final_byte = b;
                if (p.sequence.intermediate_count == 1) csi_dispatch(p.sequence);
            }
            break;
        case ParserState::CsiIgnore:
            if (b >= 0x40) p.state = ParserState::Ground;
            break;
        default: break;
        }
        ++i;
    }
    if (p.state != ParserState::Ground) p.keep({data + start, size - start});
}

}  // namespace vt
