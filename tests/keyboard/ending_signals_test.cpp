#include "keyboard/ending_signals_posix.h"

#include <gtest/gtest.h>

#include <csignal>
#include <set>

namespace {

// The signals that end a process by default on this system, written out:
// those POSIX and the system name, and every real-time signal.
std::set<int> expectedEndingSignals()
{
    std::set<int> expected = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                              SIGFPE,  SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                              SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,  SIGIO};
#ifdef SIGSTKFLT
    expected.insert(SIGSTKFLT);
#endif
#ifdef SIGPWR
    expected.insert(SIGPWR);
#endif
#ifdef SIGEMT
    expected.insert(SIGEMT);
#endif
#ifdef SIGRTMIN
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber)
        expected.insert(signalNumber);
#endif
    return expected;
}

TEST(EndingSignals, AreEverySignalThatEndsAProcessByDefault)
{
    const std::vector<int> found = endingSignals();
    EXPECT_EQ(expectedEndingSignals(), std::set<int>(found.begin(), found.end()));
    EXPECT_EQ(std::set<int>(found.begin(), found.end()).size(), found.size()) << "a signal is listed twice";
}

} // namespace
