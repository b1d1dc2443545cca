// The one poll of a child of the harness (program/child_process.h): how a
// started program ended, whichever way it was started, and a failed wait
// for it named as such, never read as an end. With SIGCHLD ignored the
// system reaps the test's children unseen, so their end cannot be known.

#include "program/background_process.h"
#include "program/command_run.h"
#include "program/terminal_session.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <system_error>
#include <tuple>

namespace {

using namespace std::chrono_literals;

const Command exitWith3 = {"sh", "-c", "exit 3"};

enum class Start { terminal, background, unattended };

std::string startName(Start start)
{
    switch (start) {
    case Start::terminal:
        return "TerminalSession";
    case Start::background:
        return "BackgroundProcess";
    case Start::unattended:
        break;
    }
    return "RunWithoutTerminal";
}

void PrintTo(Start start, std::ostream* os)
{
    *os << startName(start);
}

// How `exitWith3` ended, started as `start` says.
ProcessEnd runToItsEnd(Start start)
{
    switch (start) {
    case Start::terminal: {
        TerminalSession session(exitWith3);
        return session.waitForEnd();
    }
    case Start::background: {
        BackgroundProcess process(exitWith3);
        return process.waitForEnd();
    }
    case Start::unattended:
        break;
    }
    return runWithoutTerminal("", exitWith3).end;
}

// SIGCHLD at `disposition` while the object lives.
class SigchldAt {
public:
    explicit SigchldAt(void (*disposition)(int))
    {
        struct sigaction set {};
        set.sa_handler = disposition;
        sigemptyset(&set.sa_mask);
        sigaction(SIGCHLD, &set, &saved_);
    }
    ~SigchldAt() { sigaction(SIGCHLD, &saved_, nullptr); }
    SigchldAt(const SigchldAt&) = delete;
    SigchldAt& operator=(const SigchldAt&) = delete;

private:
    struct sigaction saved_ {};
};

class ChildPoll : public ::testing::TestWithParam<Start> {};

TEST_P(ChildPoll, TellsTheExitStatus)
{
    const SigchldAt byDefault(SIG_DFL);
    const ProcessEnd end = runToItsEnd(GetParam());
    EXPECT_TRUE(end.finished);
    EXPECT_TRUE(end.exited) << describe(end);
    EXPECT_EQ(3, end.exitStatus);
}

TEST_P(ChildPoll, WithSigchldIgnoredFailsTheSetUpNamingWaitid)
{
    const SigchldAt ignored(SIG_IGN);
    try {
        const ProcessEnd end = runToItsEnd(GetParam());
        ADD_FAILURE() << "an end it cannot know: " << describe(end);
    } catch (const std::system_error& failure) {
        EXPECT_EQ(ECHILD, failure.code().value()) << failure.what();
        EXPECT_EQ("waitid", std::string(failure.what()).substr(0, 6)) << failure.what();
    }
}

// A program that does not end by its time limit is killed then, and its end
// says so.
TEST(ChildWait, KillsAtItsDeadline)
{
    BackgroundProcess process({"sleep", "60"});
    const ProcessEnd end = process.waitForEnd(50ms);
    EXPECT_FALSE(end.finished) << describe(end);
    EXPECT_FALSE(process.running()) << "still running after the kill";
}

INSTANTIATE_TEST_SUITE_P(Starts, ChildPoll,
                         ::testing::Values(Start::terminal, Start::background, Start::unattended),
                         [](const ::testing::TestParamInfo<Start>& info) { return startName(info.param); });

} // namespace
