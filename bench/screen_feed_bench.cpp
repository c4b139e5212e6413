// The relay's screen model fed alone, as the relay feeds it: a program's output in
// the pieces a pty read hands over, at the benchmark's terminal sizes. Built in:
// random bytes (U+FFFD, C0 controls, broken sequences) and coloured text lines
// like grep's. Files named on the command line (after the benchmark's own flags),
// such as the recordings bench/relay_bench.py makes, are fed too, each LF as the
// pty hands it on (CR LF):
//   screen_feed_bench [--benchmark_filter=...] FILE...
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "vt/screen_model.hpp"

namespace {

constexpr std::size_t piece = 4096;  // what one read of a pty gives at most
constexpr vt::Size sizes[] = {{80, 24}, {200, 60}, {400, 120}};

std::vector<std::uint8_t> random_bytes(std::size_t size) {
    std::mt19937_64 rng(3);
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(rng());
    return bytes;
}

// file:line:text lines with grep's colours, some with a match in red.
std::vector<std::uint8_t> coloured_lines(std::size_t size) {
    std::mt19937 rng(5);
    std::string out;
    while (out.size() < size) {
        out += "\x1b[35m\x1b[K/usr/include/c++/12/bits/stl_algo.h\x1b[m\x1b[K\x1b[36m\x1b[K:\x1b[m\x1b[K\x1b[32m\x1b[K";
        out += std::to_string(rng() % 5000);
        out += "\x1b[m\x1b[K\x1b[36m\x1b[K:\x1b[m\x1b[K      ";
        const int words = 3 + static_cast<int>(rng() % 10);
        for (int w = 0; w < words; ++w) out += w == 2 ? "\x1b[01;31m\x1b[Kreturn\x1b[m\x1b[K " : "std::__first ";
        out += "\r\n";
    }
    return {out.begin(), out.end()};
}

void feed_all(benchmark::State& state, const std::vector<std::uint8_t>& bytes) {
    const vt::Size size = sizes[state.range(0)];
    vt::ScreenModel model(size);
    for (auto _ : state) {
        for (std::size_t i = 0; i < bytes.size(); i += piece) {
            model.feed(std::span<const std::uint8_t>(bytes.data() + i, std::min(piece, bytes.size() - i)));
        }
        benchmark::DoNotOptimize(model.cursor());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void add(const std::string& name, std::vector<std::uint8_t> bytes) {
    benchmark::RegisterBenchmark(name.c_str(), [bytes = std::move(bytes)](benchmark::State& state) {
        feed_all(state, bytes);
    })->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    add("random", random_bytes(4 << 20));
    add("coloured_lines", coloured_lines(4 << 20));
    for (int i = 1; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "screen_feed_bench: cannot read %s\n", argv[i]);
            return 2;
        }
        std::vector<std::uint8_t> bytes;
        for (auto it = std::istreambuf_iterator<char>(file); it != std::istreambuf_iterator<char>(); ++it) {
            if (*it == '\n') bytes.push_back('\r');
            bytes.push_back(static_cast<std::uint8_t>(*it));
        }
        add(argv[i], std::move(bytes));
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
