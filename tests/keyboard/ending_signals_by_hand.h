#pragma once

// The signals that end a process by default, written out by hand per system
// family from its manual pages (signal(7) on Linux, sigaction(2) and
// signal(3) on macOS and the BSDs), for the tests to hold the key wait's list
// against. Not computed: a signal is here because its manual says so.

#include <csignal>
#include <set>

#if defined(__linux__) || defined(__APPLE__) || defined(__FreeBSD__) || defined(__NetBSD__) ||               \
    defined(__OpenBSD__) || defined(__DragonFly__)
#define VEXLAR_ENDING_SIGNALS_BY_HAND 1

inline std::set<int> endingSignalsByHand()
{
#if defined(__linux__)
    std::set<int> signals = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                             SIGFPE,  SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                             SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,  SIGIO,   SIGPWR};
#if defined(__alpha__) || defined(__mips__) || defined(__sparc__)
    signals.insert(SIGEMT);
#else
    signals.insert(SIGSTKFLT);
#endif
#else // macOS and the BSDs
    // Not SIGIO nor SIGINFO: their default there is to be ignored.
    std::set<int> signals = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGEMT,
                             SIGFPE,  SIGBUS,  SIGSEGV,   SIGSYS,  SIGPIPE, SIGALRM, SIGTERM,
                             SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGUSR1, SIGUSR2};
#endif
#if defined(SIGRTMIN)
    // Then every real-time signal, from the lowest the C library leaves to
    // programs.
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber)
        signals.insert(signalNumber);
#endif
    return signals;
}

#endif
