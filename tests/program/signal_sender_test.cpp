// Who signals a program the harness started, and for how long its process
// id stays its own: only its parent signals it (the test, or the stand-in
// shell whose job it is), and once ended it is held unreaped, so that its
// id names no other process, until the test is done with it.

#include "program/background_process.h"
#include "program/proc_files.h"
#include "program/terminal_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <ostream>
#include <string>

namespace {

using namespace std::chrono_literals;

const Command probe = {VEXLAR_SIGNAL_SENDER_PROBE_PATH};

// What the probe said: its own id, and who sent its signal.
struct SignalSeen {
    int probe = 0;
    int sender = 0;
    int parent = 0;
};

// Reads the probe's two lines out of `text`; false when they are not there.
bool readProbeLines(const std::string& text, SignalSeen& seen)
{
    return std::sscanf(text.c_str(), "waiting %d\nsent by %d, parent %d", &seen.probe, &seen.sender,
                       &seen.parent) == 3;
}

std::string leaderName(SessionLeader leader)
{
    switch (leader) {
    case SessionLeader::program:
        return "Program";
    case SessionLeader::shell:
        return "ShellJob";
    case SessionLeader::backgroundShell:
        break;
    }
    return "BackgroundShellJob";
}

} // namespace

// Found by argument-dependent lookup, so in the namespace of SessionLeader.
static void PrintTo(SessionLeader leader, std::ostream* os)
{
    *os << leaderName(leader);
}

namespace {

class SignalledInATerminal : public ::testing::TestWithParam<SessionLeader> {};

TEST_P(SignalledInATerminal, ByItsParentAndHeldUnreapedOnceEnded)
{
    SignalSeen seen;
    {
        TerminalSession session(probe, {}, GetParam(), "");
        ASSERT_TRUE(session.waitForScreen([](const std::string& shown) {
            return shown.find('\n') != std::string::npos;
        })) << session.screen();
        session.sendSignal(SIGUSR1);
        const ProcessEnd end = session.waitForEnd();
        ASSERT_TRUE(end.exited && end.exitStatus == 0) << describe(end) << ":\n" << session.screen();
        ASSERT_TRUE(readProbeLines(session.screen(), seen)) << session.screen();
        EXPECT_EQ(seen.parent, seen.sender) << "signalled by another than its parent";
        EXPECT_EQ('Z', processState(seen.probe)) << "reaped while the session holds it";
        // After its end the signal goes nowhere, and fails nothing.
        session.sendSignal(SIGUSR1);
    }
    EXPECT_NE('Z', processState(seen.probe)) << "left unreaped after the session";
}

INSTANTIATE_TEST_SUITE_P(Leaders, SignalledInATerminal,
                         ::testing::Values(SessionLeader::program, SessionLeader::shell,
                                           SessionLeader::backgroundShell),
                         [](const ::testing::TestParamInfo<SessionLeader>& info) {
                             return leaderName(info.param);
                         });

TEST(SignalledInTheBackground, ByTheTestAndHeldUnreapedOnceEnded)
{
    SignalSeen seen;
    {
        BackgroundProcess process(probe);
        std::string waiting;
        std::string sent;
        ASSERT_TRUE(process.readLine(waiting, 10s));
        process.sendSignal(SIGUSR1);
        ASSERT_TRUE(process.readLine(sent, 10s));
        const ProcessEnd end = process.waitForEnd();
        ASSERT_TRUE(end.exited && end.exitStatus == 0) << describe(end);
        ASSERT_TRUE(readProbeLines(waiting + "\n" + sent, seen)) << waiting << "\n" << sent;
        EXPECT_EQ(seen.parent, seen.sender) << "signalled by another than its parent";
        EXPECT_EQ('Z', processState(seen.probe)) << "reaped while the object holds it";
        process.sendSignal(SIGUSR1);
    }
    EXPECT_NE('Z', processState(seen.probe)) << "left unreaped after the object";
}

} // namespace
