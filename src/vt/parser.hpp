// The control-sequence state machine as terminals run it: ground, escape, control
// sequences with any number of parameters (the first ones kept) and ':'
// sub-parameters, device control, operating system and the other strings, CAN and
// SUB ending any of them. It calls its owner for each piece it completes and knows
// at every byte what is pending, and the bytes of it so far.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vt {

enum class ParserState : std::uint8_t {
    Ground,
    Utf8,               // inside a UTF-8 character
    Escape,
    EscapeIntermediate,
    CsiEntry,
    CsiParam,
    CsiIntermediate,
    CsiIgnore,          // a malformed control sequence, read to its end
    DcsEntry,
    DcsParam,
    DcsIntermediate,
    DcsPassthrough,     // a device control string's data
    DcsIgnore,
    OscString,
    SosPmApcString,     // SOS, PM, APC: read to their end and dropped
};

// True for the states inside a string (DCS, OSC, SOS/PM/APC), which ST ends.
constexpr bool in_string(ParserState s) {
    return s == ParserState::DcsEntry || s == ParserState::DcsParam || s == ParserState::DcsIntermediate ||
           s == ParserState::DcsPassthrough || s == ParserState::DcsIgnore || s == ParserState::OscString ||
           s == ParserState::SosPmApcString;
}

// What the stream is in the middle of, and its bytes so far (controls that acted
// inside a sequence left out). `whole` is false once a long string outgrew what is
// kept of it: the prefix is then its first bytes only.
struct Pending {
    ParserState state = ParserState::Ground;
    std::span<const std::uint8_t> prefix;
    bool whole = true;
};

// A control sequence's parameters: up to `max_parameters` kept, each up to
// `max_value`, with a flag where ':' rather than ';' came before it.
struct Parameters {
    static constexpr std::size_t max_parameters = 32;
    static constexpr int max_value = 65535;
    std::array<int, max_parameters> values{};
    std::array<bool, max_parameters> after_colon{};  // the parameter is a sub-parameter of the one before
    std::array<bool, max_parameters> given{};        // digits were given (else the default applies)
    std::size_t count = 0;
    // The n-th parameter, or `fallback` where it is missing or 0 with none given.
    int get(std::size_t n, int fallback) const {
        return n < count && given[n] ? values[n] : fallback;
    }
};

// What a completed control sequence is: ESC [ private? params intermediates final.
struct Sequence {
    std::uint8_t private_marker = 0;  // '<' '=' '>' '?', or 0
    std::uint8_t intermediate = 0;    // the last intermediate byte, or 0
    std::uint8_t intermediate_count = 0;
    std::uint8_t final_byte = 0;
    Parameters parameters;
};

// The machine's state between two bytes; ScreenModel::feed() runs it.
struct Parser {
    static constexpr std::size_t max_prefix = 64 * 1024;  // kept of a pending sequence or string
    static constexpr std::size_t max_string = 4 * 1024;   // of an OSC string's data, for its owner

    ParserState state = ParserState::Ground;
    bool string_escape = false;    // an ESC inside a string: ST, or the string's end
    Sequence sequence;
    std::size_t parameter_index = 0;  // of the parameter being read, past those kept too
    char32_t code_point = 0;       // a UTF-8 character being read
    int utf8_left = 0;
    std::uint8_t utf8_lead = 0;
    std::size_t string_size = 0;   // of an OSC's data
    std::size_t prefix_size = 0;
    bool prefix_whole = true;
    // Left uninitialised: only the first `*_size` bytes are ever read.
    std::array<std::uint8_t, max_string> string;
    std::array<std::uint8_t, max_prefix> prefix;

    Pending pending() const {
        if (state == ParserState::Ground) return {};
        return {state, {prefix.data(), prefix_size}, prefix_whole};
    }
    void keep(std::span<const std::uint8_t> bytes);  // onto the pending prefix, up to its bound
};

}  // namespace vt
