// The harness's own failures in a terminal session: a set-up step that fails
// stops the test at once, naming the call and its error, and a wait that
// does not get what it awaits says what that was and why.

#include "program/background_process.h"
#include "program/terminal_session.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <system_error>

namespace {

using namespace std::chrono_literals;

TEST(TerminalSessionSetUp, KeysThatCannotBeTypedFailTheTestNamingTheCall)
{
    TerminalSession session;
    session.hangUp();
    try {
        session.type("q");
        ADD_FAILURE() << "typed to a terminal whose end is closed";
    } catch (const std::system_error& failure) {
        EXPECT_EQ(EBADF, failure.code().value());
        EXPECT_EQ("write", std::string(failure.what()).substr(0, 5)) << failure.what();
    }
}

// A key counts as typed as soon as type() returns, though the kernel hands
// it to the terminal's input a moment later: each of many keys, typed to a
// program that reads none, is counted at once.
TEST(TerminalSessionInput, EveryKeyTypedCountsAsUnreadAtOnce)
{
    TerminalSession session({"sleep", "60"});
    for (int typed = 1; typed <= 100; ++typed) {
        session.type("k");
        ASSERT_EQ(typed, session.unreadInput());
    }
}

// `text` with its figures of milliseconds, which vary, as "N".
std::string withoutTheTime(std::string text)
{
    const std::size_t after = text.find(" after ");
    const std::size_t ms = text.find(" ms", after);
    if (after != std::string::npos && ms != std::string::npos)
        text.replace(after + 7, ms - after - 7, "N");
    return text;
}

const Command waitsForInput = {"cat"};
const Command endsAtOnce = {"true"};

TEST(TerminalSessionWaits, AWaitThatTimesOutNamesWhatItAwaited)
{
    TerminalSession session(waitsForInput);
    const ::testing::AssertionResult shown = session.waitForScreenEnding("never\nshown", 50ms);
    EXPECT_FALSE(shown);
    EXPECT_EQ("still no screen ending with \"never\\nshown\" after N ms", withoutTheTime(shown.message()));
}

// What a screen's check reads besides the screen (the program's state in
// /proc, say) may change while nothing is written: it is looked at again
// all the same, not only when output comes.
TEST(TerminalSessionWaits, AScreenCheckIsMadeAgainWhileTheScreenStaysTheSame)
{
    TerminalSession session(waitsForInput);
    int looks = 0;
    EXPECT_TRUE(session.waitForScreen([&looks](const std::string&) { return ++looks >= 20; }, 10s));
}

TEST(TerminalSessionWaits, AWaitForAnEndedProgramSaysItHasEnded)
{
    TerminalSession session(endsAtOnce);
    ASSERT_TRUE(session.waitForEnd().exited);
    const ::testing::AssertionResult raw = session.waitForRawMode(1s);
    EXPECT_EQ("no raw mode (no echo, line assembly or signal keys): the program has ended",
              std::string(raw.message()));
    const ::testing::AssertionResult reading = session.waitForReadingIdle(1s);
    EXPECT_EQ("no program blocked in read() with no signal pending: the program has ended",
              std::string(reading.message()));
}

TEST(TerminalSessionWaits, AStopThatDoesNotComeSaysWhy)
{
    {
        TerminalSession session(waitsForInput, {}, SessionLeader::shell);
        const JobStop stop = session.waitForStop(50ms);
        EXPECT_EQ(0, stop);
        EXPECT_EQ("still no stop of the job after N ms", withoutTheTime(stop.failure));
    }
    TerminalSession session(endsAtOnce, {}, SessionLeader::shell);
    ASSERT_TRUE(session.waitForEnd().exited);
    EXPECT_EQ("no stop of the job: the job has ended", session.waitForStop(1s).failure);
}

TEST(BackgroundProcessWaits, ALineThatDoesNotComeSaysWhy)
{
    BackgroundProcess process(endsAtOnce);
    std::string line;
    EXPECT_EQ("no whole line of output: the output has ended",
              std::string(process.readLine(line, 10s).message()));
}

} // namespace
