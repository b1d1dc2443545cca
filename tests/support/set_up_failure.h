#pragma once

// How the test harness reports a system call that failed while it set a run
// up (a pseudo-terminal, a pipe, a process, a temporary file): at once, with
// the call's name and the system's text for its error, as an exception that
// GoogleTest reports as the test's failure ("C++ exception with description
// "openpty: Too many open files" thrown in the test body") and a program of
// the harness prints. Never in a child between fork and exec, which reports
// its failed call over the exec-error pipe instead (program/exec_error_pipe.h).

#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

// Throws std::system_error for `call`, which failed with `error`.
[[noreturn]] inline void failSetUp(const char* call, int error = errno)
{
    throw std::system_error(error, std::generic_category(), call);
}

// The same for a call named with what it worked on ("open /proc/42/stat").
[[noreturn]] inline void failSetUp(const std::string& call, int error)
{
    throw std::system_error(error, std::generic_category(), call);
}

// Throws std::runtime_error for a set-up that went wrong with no error
// number to name: a helper process of the harness that ended, or said
// nothing in time, or a process id that is no process the harness started.
[[noreturn]] inline void failSetUpBecause(const std::string& what)
{
    throw std::runtime_error(what);
}
