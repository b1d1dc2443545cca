#include "keyboard/ending_signals_posix.h"

#include <algorithm>
#include <csignal>

namespace vexlar {

std::vector<int> endingSignals()
{
    std::vector<int> signals = {
        // Those that every POSIX system has and ends a process with by
        // default (SIGKILL aside, which no handler can take).
        SIGHUP,
        SIGINT,
        SIGQUIT,
        SIGILL,
        SIGTRAP,
        SIGABRT,
        SIGBUS,
        SIGFPE,
        SIGUSR1,
        SIGSEGV,
        SIGUSR2,
        SIGPIPE,
        SIGALRM,
        SIGTERM,
        SIGXCPU,
        SIGXFSZ,
        SIGVTALRM,
        SIGPROF,
        SIGSYS,
    // Then those of the system's family. The defaults differ by family:
    // Linux ends a process on SIGIO, macOS and the BSDs ignore it (and
    // SIGINFO, which Linux lacks), so a handler there would restore the
    // terminal and re-raise a signal that then does nothing, leaving the
    // wait to run on with the terminal's echo back on.
#if defined(__linux__)
        SIGIO, // the same number as SIGPOLL
#ifdef SIGSTKFLT
        SIGSTKFLT, // not on every processor
#endif
#ifdef SIGPWR
        SIGPWR,
#endif
#ifdef SIGEMT
        SIGEMT, // MIPS, SPARC and Alpha only
#endif
#elif defined(__APPLE__) || defined(__FreeBSD__) || defined(__NetBSD__) || defined(__OpenBSD__) ||           \
    defined(__DragonFly__)
        // SIGIO, SIGINFO, SIGURG, SIGWINCH and SIGCHLD are ignored by
        // default; so are FreeBSD's SIGTHR and SIGLIBRT and NetBSD's SIGPWR.
        SIGEMT,
#elif defined(SIGPOLL)
        // Any other system: what POSIX fixes for the signals it names.
        SIGPOLL,
#endif
    };
#if defined(SIGRTMIN) && defined(SIGRTMAX)
    // Every real-time signal ends a process by default. Both are calls on
    // some C libraries, which keep the lowest numbers for themselves (threads'
    // cancellation, say) and count the real-time signals from above those.
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber)
        signals.push_back(signalNumber);
#endif
    // In ascending order; some names share a number on some processors.
    std::sort(signals.begin(), signals.end());
    signals.erase(std::unique(signals.begin(), signals.end()), signals.end());
    return signals;
}

} // namespace vexlar
