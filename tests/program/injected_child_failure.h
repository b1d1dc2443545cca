#pragma once

// For the harness's own tests: a set-up call of the children that the
// harness starts made to fail, as the system would refuse it, so that the
// report of each such failure can be seen. Only the test harness has it.

class InjectedChildFailure {
public:
    // While the object lives, the call that a child names `call` (as its
    // failure would name it: "tcsetpgrp (the stand-in shell's job)") fails
    // there with `error`. One at a time.
    InjectedChildFailure(const char* call, int error);
    ~InjectedChildFailure();
    InjectedChildFailure(const InjectedChildFailure&) = delete;
    InjectedChildFailure& operator=(const InjectedChildFailure&) = delete;

    // In a child: true, with errno set to the error, when `call` is the one
    // made to fail.
    static bool failsNow(const char* call);
};
