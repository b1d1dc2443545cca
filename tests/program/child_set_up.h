#pragma once

// What a child of the harness does between fork() and exec(): its set-up
// calls, each checked. The first that fails is reported to the test over
// the exec-error pipe (program/exec_error_pipe.h), and the child ends: it
// never throws, nor runs the test's code.

#include "program/command.h"

// The report of a failed call, written in one piece to the exec-error pipe.
struct ChildFailureReport {
    char call[64];     // as set_up_failure.h names calls: "dup2 (standard output)"
    char subject[192]; // what it worked on, or empty: the program of a failed exec
    int error;         // its errno
};

class ChildSetUp {
public:
    // In the child: reports to the write end `reportEnd` of the pipe.
    explicit ChildSetUp(int reportEnd) : reportEnd_(reportEnd) {}

    // `result`, unless it is negative (the call `call` failed) or the test
    // made `call` fail (program/injected_child_failure.h): then reports it.
    int check(int result, const char* call) const;
    // Reports that `call` failed with `error`, about `subject`, and ends.
    [[noreturn]] void fail(const char* call, int error, const char* subject = "") const;
    // Makes `fd` the standard descriptor `standard` (0, 1 or 2), or closes
    // that one when `fd` is -1; `fd` itself is closed.
    void placeAs(int fd, int standard) const;
    // No core files from a test's SIGQUIT; the ending and the stop signals
    // at their default action but for `ignored`, which are ignored; then
    // `command`.
    [[noreturn]] void exec(const Command& command, const IgnoredSignals& ignored = {}) const;
    // For a child that goes on without an exec of its own (the stand-in
    // shell): its set-up is done, and it gives up its end of the pipe.
    void closeReportEnd() const;

private:
    int reportEnd_;
};
