#pragma once

// What a process that the test holds is doing now, as /proc tells it
// (program/proc_files.h): asleep, blocked in a call with nothing pending,
// and what it has read and written. The process must be one that cannot
// have been reaped meanwhile (program/child_process.h), or its id may name
// another process.

#include "support/wait_until.h"

#include <chrono>
#include <cstddef>
#include <sys/types.h>

// What a process has read and written so far, as the kernel counts it.
struct ProcessIo {
    std::size_t readCalls = 0;    // read() calls that returned
    std::size_t bytesWritten = 0; // bytes it wrote, to a terminal and elsewhere
};

// The counts of `process`; zeros once it has ended.
ProcessIo processIo(pid_t process);

// True when `process` is asleep in the kernel with no signal pending for
// it or its thread: its handlers have run to the end. When `call` is not -1,
// that call must be the system call of that number (which /proc names only
// while it is blocked).
bool blockedIn(pid_t process, long long call = -1);

// Waits until `process` sleeps in the kernel, blocked on something it
// awaits (state S); never once it has ended or stopped.
waiting::Awaited waitUntilAsleep(pid_t process, std::chrono::steady_clock::time_point deadline);
