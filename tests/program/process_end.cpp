/*
 * Turns the si_code and si_status of a waitid() report into a ProcessEnd and words it for failure
 * messages.
 */
#include "program/process_end.h"

#include <csignal>

ProcessEnd processEndFrom(int code, int status)
{
    ProcessEnd end;
    end.finished = true;
    // Any code but CLD_EXITED takes status as the signal: CLD_KILLED with 9 gives signal 9.
    end.exited = code == CLD_EXITED;
    if (end.exited)
        end.exitStatus = status;
    else
        end.signal = status;
    return end;
}

std::string describe(const ProcessEnd& end)
{
    if (!end.finished)
        return "killed after its time limit";
    if (end.exited)
        return "exited with status " + std::to_string(end.exitStatus);
    return "ended by signal " + std::to_string(end.signal);
}
