// A failed system call: the operation and the object it was done to, and errno.
// Kept until the terminal is restored, then reported once.
#pragma once

namespace host {

struct SystemFailure {
    const char* operation = "";  // "read", "set the mode of"
    const char* object = "";     // "terminal input", "standard output"
    int error_number = 0;
};

// "tallypop: cannot read terminal input: Input/output error" on standard error.
void report_failure(const SystemFailure& failure);

}  // namespace host
