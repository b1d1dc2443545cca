/*
 * Reads what a held process is doing from /proc through procNumber and processState: its counts of
 * read calls and written bytes, whether it sleeps blocked with nothing pending, and a poll until
 * it sleeps. Each call reads afresh and keeps no state.
 */
#include "program/process_activity.h"

#include "program/proc_files.h"

#include <algorithm>

using namespace std::chrono_literals;

ProcessIo processIo(pid_t process)
{
    const auto count = [process](const char* label) {
        // A negative number from procNumber is clamped to 0 before the unsigned cast.
        return static_cast<std::size_t>(std::max(0LL, procNumber(process, "io", label)));
    };
    return ProcessIo{count("syscr: "), count("wchar: ")};
}

bool blockedIn(pid_t process, long long call)
{
    // Both pending masks are read in base 16; the syscall number is compared only when a call is
    // asked for.
    return procNumber(process, "status", "ShdPnd:", 16) == 0 &&
           procNumber(process, "status", "SigPnd:", 16) == 0 && processState(process) == 'S' &&
           (call == -1 || procNumber(process, "syscall", "") == call);
}

waiting::Awaited waitUntilAsleep(pid_t process, std::chrono::steady_clock::time_point deadline)
{
    return waiting::waitUntil(
        deadline, "program asleep in a call",
        [process] {
            const char state = processState(process);
            if (state == 'S')
                return waiting::Look::holds();
            // Ended or stopped ends the wait at once rather than at the deadline.
            if (state == 0 || state == 'Z' || state == 'X' || state == 'T' || state == 't')
                return waiting::Look::never("it has ended or stopped");
            return waiting::Look::notYet();
        },
        2ms);
}
