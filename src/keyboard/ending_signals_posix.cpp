#include "keyboard/ending_signals_posix.h"

#include <csignal>

namespace {

// The highest signal number the system has.
int highestSignal()
{
#ifdef SIGRTMAX
    return SIGRTMAX; // a call on some C libraries: real-time signals are counted at run time
#else
    return NSIG - 1; // systems without real-time signals
#endif
}

// The signals whose default action leaves the process running, or stopped,
// and SIGKILL, which no handler can take. POSIX fixes this set; the others
// are the common extensions that default to being ignored.
bool endsNothingByDefault(int signalNumber)
{
    switch (signalNumber) {
    case SIGCHLD:
    case SIGCONT:
    case SIGKILL:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGURG:
#ifdef SIGWINCH
    case SIGWINCH:
#endif
#ifdef SIGINFO
    case SIGINFO:
#endif
        return true;
    default:
        return false;
    }
}

} // namespace

std::vector<int> endingSignals()
{
    std::vector<int> signals;
    for (int signalNumber = 1; signalNumber <= highestSignal(); ++signalNumber) {
        // The C library refuses a query of a number it keeps for itself
        // (threads' cancellation, say), as it does for a gap in the
        // numbering.
        struct sigaction current;
        if (!endsNothingByDefault(signalNumber) && sigaction(signalNumber, nullptr, &current) == 0)
            signals.push_back(signalNumber);
    }
    return signals;
}
