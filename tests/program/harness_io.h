#pragma once

// The harness's reads and writes on descriptors (pipes, a terminal's end, a
// temporary file). A call that fails fails the set-up, naming it
// (support/set_up_failure.h).

#include "support/wait_until.h"

#include <chrono>
#include <string>

// True when `fd` is readable, or at its end, within `limit`. A descriptor
// of -1 never is (a terminal's end that the test has closed).
bool readableWithin(int fd, std::chrono::milliseconds limit);

// Waits up to `limit` for `fd` to be readable, then appends what one read
// gives to `into`; false once `fd` is at its end.
bool readAvailable(int fd, std::string& into, std::chrono::milliseconds limit);

// Reads all that `fd` holds into `into`, until a look finds nothing more
// to read or its end; missed when more keeps coming until `deadline` (a process that
// writes on and on).
waiting::Awaited drainInto(int fd, std::string& into, std::chrono::steady_clock::time_point deadline);

// Writes all of `bytes` to `fd`, a write that takes part of them continued;
// a write that fails fails the set-up, named `call` ("write (the program's
// input)").
void writeAll(int fd, const std::string& bytes, const char* call);

// A file holding `contents`, open for reading at its start and already
// unlinked, so nothing is left behind.
int fileWith(const std::string& contents);
