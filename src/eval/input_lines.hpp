// Standard input split into formula lines without waiting while a line is at hand,
// so that answers can be written out before the program blocks for more input.
#pragma once
#include <array>
#include <cstddef>
#include <iosfwd>

#include "eval/formula_text.hpp"

namespace eval {

// Enough for the entry line's formula and for the echo of a refused one.
inline constexpr std::size_t kept_capacity = 64;

// A line as it arrives: its first bytes, its length so far, its last byte.
struct InputLine {
    std::array<char, kept_capacity + 1> kept{};   // zero-terminated
    std::size_t length = 0;
    bool holds_nul = false;
    char last = '\0';
};

struct LineReader {
    std::array<char, 4096> chunk{};   // bytes read, not yet taken into a line
    std::size_t begin = 0;
    std::size_t end = 0;
    InputLine line;
    bool line_ready = false;   // the line was returned; the next call starts another
};

enum class LineStatus {
    Line,      // a line is ready: formula_of(reader.line)
    Waiting,   // no whole line has arrived; the next call waits for input
    End,
    ReadError,
};

// The next line, without its '\n' or a '\r' before it. With may_wait false it returns
// Waiting instead of blocking; with it true it blocks until input comes. A last line
// without a '\n' counts as a line.
LineStatus read_line(LineReader& reader, std::istream& in, bool may_wait);

FormulaText formula_of(const InputLine& line);

}  // namespace eval
