// The host's time for time-outs and ticks: a monotonic clock in nanoseconds.
#pragma once
#include <cstdint>
#include <ctime>

namespace host {

inline constexpr std::int64_t ns_per_ms = 1'000'000;

inline std::int64_t now_ns() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);  // cannot fail with this clock and a valid pointer
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Milliseconds from now until `deadline_ns`, rounded up, for poll(2); 0 when past.
inline int ms_until(std::int64_t deadline_ns) {
    std::int64_t wait_ns = deadline_ns - now_ns();
    if (wait_ns <= 0) return 0;
    return static_cast<int>((wait_ns + ns_per_ms - 1) / ns_per_ms);
}

}  // namespace host
