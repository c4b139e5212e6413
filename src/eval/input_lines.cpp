// Reads standard input a chunk at a time, taking only what has already arrived
// (readsome) until it has to wait, and cuts it into lines of which it keeps the start.
#include "eval/input_lines.hpp"

#include <algorithm>
#include <cstring>
#include <istream>

namespace eval {

namespace {

// Adds bytes to the line being read: the first kept_capacity are kept, all counted.
void append(InputLine& line, const char* bytes, std::size_t count) {
    if (count == 0) return;
    if (line.length < kept_capacity) {
        const std::size_t taken = std::min(count, kept_capacity - line.length);
        std::memcpy(line.kept.data() + line.length, bytes, taken);
        line.kept[line.length + taken] = '\0';
    }
    line.holds_nul = line.holds_nul || std::memchr(bytes, '\0', count) != nullptr;
    line.length += count;
    line.last = bytes[count - 1];
}

// A '\r' before the line's end belongs to the line break.
void end_line(LineReader& reader) {
    InputLine& line = reader.line;
    reader.line_ready = true;
    if (line.length > 0 && line.last == '\r') {
        --line.length;
        if (line.length < kept_capacity) line.kept[line.length] = '\0';
    }
}

enum class Fill { Some, Nothing, End, Error };

// Refills the chunk with input that has arrived; when none has and may_wait is
// set, blocks until some comes or the input ends.
Fill fill(LineReader& reader, std::istream& in, bool may_wait) {
    for (;;) {
        const std::streamsize count =
            in.readsome(reader.chunk.data(), static_cast<std::streamsize>(reader.chunk.size()));
        if (count > 0) {
            reader.begin = 0;
            reader.end = static_cast<std::size_t>(count);
            return Fill::Some;
        }
        if (in.bad()) return Fill::Error;
        if (in.eof()) return Fill::End;
        if (!may_wait) return Fill::Nothing;
        // peek blocks until the stream buffer holds more; readsome then takes it.
        if (in.peek() == std::istream::traits_type::eof()) {
            return in.bad() ? Fill::Error : Fill::End;
        }
    }
}

}  // namespace

LineStatus read_line(LineReader& reader, std::istream& in, bool may_wait) {
    InputLine& line = reader.line;
    if (reader.line_ready) {
        line.length = 0;
        line.holds_nul = false;
        line.last = '\0';
        line.kept[0] = '\0';
        reader.line_ready = false;
    }
    for (;;) {
        if (reader.begin == reader.end) {
            switch (fill(reader, in, may_wait)) {
            case Fill::Some: break;
            case Fill::Nothing: return LineStatus::Waiting;
            case Fill::Error: return LineStatus::ReadError;
            case Fill::End:
                if (line.length == 0) return LineStatus::End;
                end_line(reader);
                return LineStatus::Line;
            }
        }
        const char* start = reader.chunk.data() + reader.begin;
        const std::size_t count = reader.end - reader.begin;
        const auto* newline = static_cast<const char*>(std::memchr(start, '\n', count));
        if (newline == nullptr) {
            append(line, start, count);
            reader.begin = reader.end;
            continue;
        }
        append(line, start, static_cast<std::size_t>(newline - start));
        reader.begin += static_cast<std::size_t>(newline - start) + 1;
        end_line(reader);
        return LineStatus::Line;
    }
}

FormulaText formula_of(const InputLine& line) {
    return {{line.kept.data(), std::min(line.length, kept_capacity)}, line.length, line.holds_nul};
}

}  // namespace eval
