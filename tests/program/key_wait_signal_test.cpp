// The calculator ended by a signal during its closing wait, whichever signal
// that ends a process it is, sent from outside or raised by a fault of the
// process itself: the terminal's mode is put back, and the process ends by
// that signal.

#include "keyboard/ending_signals_by_hand.h"
#include "program/terminal_session.h"
#include "program/terminal_dialogue.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

// A readable test name for `signalNumber`: its number, or its place among
// the real-time signals.
std::string signalName(const ::testing::TestParamInfo<int>& info)
{
    if (info.param >= SIGRTMIN)
        return "RTMIN_" + std::to_string(info.param - SIGRTMIN);
    return "Signal" + std::to_string(info.param);
}

class EndingSignal : public ::testing::TestWithParam<int> {};

TEST_P(EndingSignal, SentDuringTheWaitPutsTheModeBackAndEndsByIt)
{
    TerminalSession session;
    ASSERT_NO_FATAL_FAILURE(answerAndReachTheWait(session));
    session.sendSignal(GetParam());
    const ProcessEnd end = session.waitForEnd();
    ASSERT_TRUE(end.finished) << "the wait went on";
    EXPECT_FALSE(end.exited) << "exited with status " << end.exitStatus;
    EXPECT_EQ(GetParam(), end.signal);
    EXPECT_TRUE(sameMode(session.modeAtStart(), session.mode())) << "the terminal was left raw";
}

// The signals written out by hand, not the list the key wait takes: a signal
// the wait leaves out fails here.
INSTANTIATE_TEST_SUITE_P(EverySignal, EndingSignal, ::testing::ValuesIn(endingSignalsByHand()), signalName);

// A signal that is ignored by default gets no handler: the wait goes on in
// raw mode, and a key then ends it as always.
TEST(SignalIgnoredByDefault, LeavesTheWaitGoing)
{
    TerminalSession session;
    ASSERT_NO_FATAL_FAILURE(answerAndReachTheWait(session));
    for (const int signalNumber : {SIGCHLD, SIGURG, SIGWINCH})
        session.sendSignal(signalNumber);
    ASSERT_TRUE(session.waitForReadingIdle()) << "the wait did not go on reading";
    ASSERT_FALSE(sameMode(session.modeAtStart(), session.mode())) << "the terminal is no longer raw";
    session.type("q");
    expectTheWaitEndedCleanly(session, "the key");
}

TEST(EndingSignalIgnoredAtStart, StaysIgnored)
{
    TerminalSession session(calculatorCommand(), {SIGTERM, SIGRTMIN});
    ASSERT_NO_FATAL_FAILURE(answerAndReachTheWait(session));
    session.sendSignal(SIGTERM);
    session.sendSignal(SIGRTMIN);
    // Each signal is taken, if at all, before the wait reads the key.
    session.type("q");
    expectTheWaitEndedCleanly(session, "the key");
}

struct Fault {
    const char* name; // as the probe takes it
    int signalNumber;
};

void PrintTo(const Fault& fault, std::ostream* os)
{
    *os << fault.name;
}

class FaultDuringTheWait : public ::testing::TestWithParam<Fault> {};

// The probe is the key wait alone, which commits the fault as soon as the
// wait has switched to raw mode.
TEST_P(FaultDuringTheWait, PutsTheModeBackAndEndsByItsSignal)
{
    Command probe = programCommand(VEXLAR_FAULT_PROBE_PATH);
    probe.push_back(GetParam().name);
    TerminalSession session(probe);
    const ProcessEnd end = session.waitForEnd();
    ASSERT_TRUE(end.finished) << "the fault did not end the process";
    EXPECT_FALSE(end.exited) << "exited with status " << end.exitStatus << ", writing:\n" << session.screen();
    EXPECT_EQ(GetParam().signalNumber, end.signal);
    EXPECT_TRUE(sameMode(session.modeAtStart(), session.mode())) << "the terminal was left raw";
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultDuringTheWait,
                         ::testing::Values(Fault{"segv", SIGSEGV}, Fault{"bus", SIGBUS}, Fault{"fpe", SIGFPE},
                                           Fault{"ill", SIGILL}, Fault{"abrt", SIGABRT}),
                         [](const ::testing::TestParamInfo<Fault>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
