#pragma once

// How a process that the harness started ended, as waitid() reports it.

#include <string>

// How a finished process ended.
struct ProcessEnd {
    bool finished = false; // false when it had to be killed after a time-out
    bool exited = false;   // ended by returning or exit()
    int exitStatus = -1;   // with exited
    int signal = 0;        // the signal that ended it otherwise
};

// The end that waitid() reported for a process that has ended: its si_code
// (CLD_EXITED, CLD_KILLED, CLD_DUMPED) and si_status.
ProcessEnd processEndFrom(int code, int status);

// `end` as a failure's message says it: "exited with status 3", "ended by
// signal 9", "killed after its time limit".
std::string describe(const ProcessEnd& end);
