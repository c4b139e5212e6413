// tallypop-eval run in process: its arguments and input, what it wrote and its status;
// and stream buffers that stand for a caller who writes input in pieces, a reader
// that fails, and an output that fails.
#pragma once
#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <istream>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "eval/eval_command.hpp"

namespace eval_testing {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

inline int run_streams(const std::vector<const char*>& args, std::istream& in,
                       std::ostream& out, std::ostream& err) {
    std::vector<const char*> argv{"tallypop-eval"};
    argv.insert(argv.end(), args.begin(), args.end());
    return eval::run_eval(static_cast<int>(argv.size()), argv.data(), in, out, err);
}

inline Outcome run(std::initializer_list<const char*> args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int status = run_streams(args, in, out, err);
    return {status, out.str(), err.str()};
}

// Input that arrives a piece at a time: a piece is handed out only when the reader
// has taken everything before it and waits, and on_wait runs first. After the last
// piece the input ends, or fails as a read error does (the exception a file
// stream buffer throws).
class ArrivingInput : public std::streambuf {
public:
    ArrivingInput(std::vector<std::string> pieces, std::function<void()> on_wait,
                  bool fail_at_end = false)
        : m_pieces(std::move(pieces)), m_on_wait(std::move(on_wait)), m_fail_at_end(fail_at_end) {}

protected:
    int_type underflow() override {
        if (gptr() != egptr()) return traits_type::to_int_type(*gptr());
        m_on_wait();
        if (m_next == m_pieces.size()) {
            if (m_fail_at_end) throw std::ios_base::failure("read error");
            return traits_type::eof();
        }
        std::string& piece = m_pieces[m_next++];
        setg(piece.data(), piece.data(), piece.data() + piece.size());
        return traits_type::to_int_type(*gptr());
    }

private:
    std::vector<std::string> m_pieces;
    std::size_t m_next = 0;
    std::function<void()> m_on_wait;
    bool m_fail_at_end;
};

// Output that keeps what it is given and counts the calls that gave it, as write(2)
// calls would be counted; past accept_bytes it takes nothing more, as a full disk.
class CountingOutput : public std::streambuf {
public:
    explicit CountingOutput(std::size_t accept_bytes = std::string::npos)
        : m_accept_bytes(accept_bytes) {}
    const std::string& written() const { return m_written; }
    int writes() const { return m_writes; }

protected:
    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
        ++m_writes;
        const std::size_t room = m_accept_bytes - m_written.size();
        const std::size_t taken = std::min(room, static_cast<std::size_t>(count));
        m_written.append(bytes, taken);
        return static_cast<std::streamsize>(taken);
    }
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }

private:
    std::string m_written;
    int m_writes = 0;
    std::size_t m_accept_bytes;
};

}  // namespace eval_testing
