// Reporting a failed system call on standard error.
#include "host/system_failure.hpp"

#include <cstdio>
#include <cstring>

namespace host {

void report_failure(const SystemFailure& failure) {
    std::fprintf(stderr, "tallypop: cannot %s %s: %s\n", failure.operation, failure.object,
                 std::strerror(failure.error_number));
}

}  // namespace host
