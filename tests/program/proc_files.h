#pragma once

// What Linux's /proc tells of a process, read in one place for the whole
// harness: its state, its counters, its environment. A process that has
// gone reads as none; any other error reading /proc (too many open files,
// no permission) fails the set-up at once (support/set_up_failure.h), as
// it says nothing of the process.

#include <string>
#include <sys/types.h>
#include <vector>

// The whole of /proc/<process>/<file>, byte for byte; empty once the
// process has gone.
std::string procFile(pid_t process, const std::string& file);

// The ids of the processes of this user that /proc lists now.
std::vector<pid_t> listedOwnProcesses();

// The state letter of /proc/<process>/stat (R running, S asleep in a call
// that a signal interrupts, T stopped, Z ended...); 0 once it has gone.
char processState(pid_t process);

// The first number of the line of /proc/<process>/<file> that begins with
// `label` ("syscr: " in io, "SigPnd:" in status), or of its first line when
// `label` is empty, read in `base`; -1 when there is none or it has gone.
long long procNumber(pid_t process, const std::string& file, const std::string& label, int base = 10);
