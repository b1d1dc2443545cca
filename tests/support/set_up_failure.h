#pragma once

// How the test harness reports a system call that failed while it set a run
// up (a pseudo-terminal, a pipe, a process, a temporary file): at once, with
// the call's name and the system's text for its error, as an exception that
// GoogleTest reports as the test's failure ("C++ exception with description
// "openpty: Too many open files" thrown in the test body") and a program of
// the harness prints. Never in a child between fork and exec, which reports
// by its exit status.

#include <cerrno>
#include <system_error>

// Throws std::system_error for `call`, which failed with `error`.
[[noreturn]] inline void failSetUp(const char* call, int error = errno)
{
    throw std::system_error(error, std::generic_category(), call);
}
