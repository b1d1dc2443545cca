#pragma once

// What Linux's /proc tells of a process, read in one place for the whole
// harness: its state, its counters, its environment.

#include <string>
#include <sys/types.h>
#include <vector>

// The whole of /proc/<process>/<file>, byte for byte; empty when it cannot
// be read (the process has gone, or belongs to someone else).
std::string procFile(pid_t process, const std::string& file);

// The process ids that /proc lists now.
std::vector<pid_t> listedProcesses();

// The state letter of /proc/<process>/stat (R running, S asleep in a call
// that a signal interrupts, T stopped, Z ended...); 0 when it cannot be read.
char processState(pid_t process);

// The first number of the line of /proc/<process>/<file> that begins with
// `label` ("syscr: " in io, "SigPnd:" in status), or of its first line when
// `label` is empty, read in `base`; -1 when there is none.
long long procNumber(pid_t process, const std::string& file, const std::string& label, int base = 10);
