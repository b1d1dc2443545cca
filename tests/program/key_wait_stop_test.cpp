// The calculator stopped and continued during its closing wait, as the
// foreground job of a job-control shell or started as its background job:
// the terminal's mode while it is stopped, raw mode again once it is
// continued in the foreground, the one key that then ends the wait, and the
// mode it puts back.

#include "program/terminal_session.h"
#include "program/terminal_dialogue.h"
#include "support/dialogue_texts.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>

namespace {

using namespace std::chrono_literals;

// The calculator as a shell's job, which the stop signals do stop.
class StoppedJob : public ::testing::Test {
protected:
    TerminalSession session{calculatorCommand(), {}, SessionLeader::shell};
};

// True while the terminal is in the wait's raw mode.
bool inRawMode(const termios& mode)
{
    return (mode.c_lflag & (ICANON | ECHO | ISIG)) == 0;
}

// Stops the waiting calculator with `signalNumber` and checks that this
// signal stopped it, with the terminal's mode put back for the shell.
void stop(TerminalSession& session, int signalNumber)
{
    session.sendSignal(signalNumber);
    ASSERT_EQ(signalNumber, session.waitForStop()) << "not stopped by the signal";
    EXPECT_TRUE(sameMode(session.modeAtStart(), session.mode())) << "the mode was not put back for the stop";
}

// Continues the stopped calculator in the foreground and checks that the
// wait has switched the terminal to raw mode again.
void continueWaiting(TerminalSession& session)
{
    session.continueInForeground();
    ASSERT_TRUE(session.waitForRawMode()) << "raw mode did not come back";
    EXPECT_TRUE(inRawMode(session.mode()));
}

// Ends the wait with one letter: status 0, the letter neither echoed nor
// left for the shell, the terminal's mode as it was before the run.
void endWithOneLetter(TerminalSession& session)
{
    const std::string before = session.screen();
    session.type("q");
    const ProcessEnd end = session.waitForEnd();
    ASSERT_TRUE(end.finished) << "the letter did not end the wait";
    EXPECT_TRUE(end.exited) << "ended by signal " << end.signal;
    EXPECT_EQ(0, end.exitStatus);
    EXPECT_EQ(before, session.screen()) << "the letter was echoed";
    EXPECT_EQ(0, session.unreadInput()) << "part of the letter is left for the shell";
    EXPECT_TRUE(sameMode(session.modeAtStart(), session.mode()));
}

class StoppedBySignal : public StoppedJob, public ::testing::WithParamInterface<int> {};

TEST_P(StoppedBySignal, PutsTheModeBackAndTakesOneKeyOnceContinued)
{
    ASSERT_NO_FATAL_FAILURE(answerAndReachTheWait(session));
    ASSERT_NO_FATAL_FAILURE(stop(session, GetParam()));
    ASSERT_NO_FATAL_FAILURE(continueWaiting(session));
    endWithOneLetter(session);
}

std::string stopSignalName(const ::testing::TestParamInfo<int>& info)
{
    switch (info.param) {
    case SIGTSTP:
        return "TSTP";
    case SIGTTIN:
        return "TTIN";
    default:
        return "TTOU";
    }
}

// SIGTSTP as kill(1) sends it; SIGTTIN and SIGTTOU as the terminal sends them
// to a background job, or as kill(1) may.
INSTANTIATE_TEST_SUITE_P(StopSignals, StoppedBySignal, ::testing::Values(SIGTSTP, SIGTTIN, SIGTTOU),
                         stopSignalName);

TEST_F(StoppedJob, TwiceInARow)
{
    ASSERT_NO_FATAL_FAILURE(answerAndReachTheWait(session));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first stop" : "second stop");
        ASSERT_NO_FATAL_FAILURE(stop(session, SIGTSTP));
        ASSERT_NO_FATAL_FAILURE(continueWaiting(session));
    }
    endWithOneLetter(session);
}

TEST_F(StoppedJob, KeysTypedWhileStoppedAreDiscarded)
{
    ASSERT_NO_FATAL_FAILURE(answerAndReachTheWait(session));
    ASSERT_NO_FATAL_FAILURE(stop(session, SIGTSTP));
    // A whole line and a partial one, which the terminal echoes meanwhile.
    session.type("zz\rab");
    ASSERT_TRUE(session.waitForScreenEnding("zz\nab")) << session.screen();
    ASSERT_NO_FATAL_FAILURE(continueWaiting(session));
    // Blocked in its read of a key again: those keys are gone, or that read
    // would have taken them and ended the wait.
    ASSERT_TRUE(session.waitForReadingIdle()) << "a key typed while stopped ended the wait";
    endWithOneLetter(session);
}

TEST_F(StoppedJob, ContinuedInTheBackgroundStopsAgainUntilBroughtToTheForeground)
{
    ASSERT_NO_FATAL_FAILURE(answerAndReachTheWait(session));
    ASSERT_NO_FATAL_FAILURE(stop(session, SIGTSTP));
    session.continueInBackground();
    // Reading the terminal from the background stops a job.
    EXPECT_EQ(SIGTTIN, session.waitForStop()) << "not stopped at the terminal";
    EXPECT_TRUE(sameMode(session.modeAtStart(), session.mode())) << "the mode changed from the background";
    ASSERT_NO_FATAL_FAILURE(continueWaiting(session));
    endWithOneLetter(session);
}

// Stops the waiting calculator with SIGSTOP, which no handler sees, so the
// terminal stays raw until the shell puts its own mode back, as it does for
// a stopped job; then continues it and ends the wait with one letter.
void stopBySigstopResetAndEnd(TerminalSession& session)
{
    ASSERT_NO_FATAL_FAILURE(answerAndReachTheWait(session));
    session.sendSignal(SIGSTOP);
    ASSERT_EQ(SIGSTOP, session.waitForStop());
    session.setMode(session.modeAtStart());
    ASSERT_NO_FATAL_FAILURE(continueWaiting(session));
    endWithOneLetter(session);
}

TEST_F(StoppedJob, StoppedBySigstopTakesRawModeBackWhenContinued)
{
    stopBySigstopResetAndEnd(session);
}

TEST_F(StoppedJob, PutsBackTheModeTheShellHandsOverAtTheContinue)
{
    ASSERT_NO_FATAL_FAILURE(answerAndReachTheWait(session));
    ASSERT_NO_FATAL_FAILURE(stop(session, SIGTSTP));
    // Changed while the job is stopped (`stty -echoctl`, say): the mode found
    // at the continue is the one to put back, not the one at the start.
    termios changed = session.modeAtStart();
    changed.c_lflag ^= ECHOCTL;
    session.setMode(changed);
    ASSERT_NO_FATAL_FAILURE(continueWaiting(session));
    session.type("q");
    const ProcessEnd end = session.waitForEnd();
    ASSERT_TRUE(end.finished) << "the letter did not end the wait";
    EXPECT_TRUE(end.exited) << "ended by signal " << end.signal;
    EXPECT_TRUE(sameMode(changed, session.mode())) << "not the mode found at the continue";
}

TEST_F(StoppedJob, StoppedBySigstopWithTheTerminalUntouchedKeepsAKeyTypedMeanwhile)
{
    ASSERT_NO_FATAL_FAILURE(answerAndReachTheWait(session));
    // The terminal stays in the wait's raw mode throughout, so the key was
    // typed into the wait, and the continue must not discard it.
    session.sendSignal(SIGSTOP);
    ASSERT_EQ(SIGSTOP, session.waitForStop());
    session.type("q");
    session.continueInForeground();
    const ProcessEnd end = session.waitForEnd(5s);
    ASSERT_TRUE(end.finished) << "the key typed while stopped was discarded";
    EXPECT_TRUE(end.exited) << "ended by signal " << end.signal;
    EXPECT_EQ(0, session.unreadInput());
    EXPECT_TRUE(sameMode(session.modeAtStart(), session.mode()));
}

TEST_F(StoppedJob, EndedWhileStoppedPutsTheModeBackFromTheBackground)
{
    ASSERT_NO_FATAL_FAILURE(answerAndReachTheWait(session));
    // As `kill %1` does to a job stopped with the terminal still raw:
    // SIGTERM, then a continue, with the terminal the shell's. Putting the
    // mode back from the background must not stop the program.
    session.sendSignal(SIGSTOP);
    ASSERT_EQ(SIGSTOP, session.waitForStop());
    session.sendSignal(SIGTERM);
    session.continueInBackground();
    const ProcessEnd end = session.waitForEnd();
    ASSERT_TRUE(end.finished) << "it did not end, or stopped";
    EXPECT_FALSE(end.exited) << "exited with status " << end.exitStatus;
    EXPECT_EQ(SIGTERM, end.signal);
    EXPECT_TRUE(sameMode(session.modeAtStart(), session.mode()));
}

TEST_F(StoppedJob, CtrlZTypedIsAKey)
{
    ASSERT_NO_FATAL_FAILURE(answerAndReachTheWait(session));
    session.type("\x1a");
    expectTheWaitEndedCleanly(session, "Ctrl+Z, or a stop that it caused,");
}

// Waits until nothing typed is left unread; false after `limit`.
waiting::Awaited waitUntilAllInputIsRead(TerminalSession& session, std::chrono::milliseconds limit = 10s)
{
    return waiting::waitUntil(TerminalSession::Clock::now() + limit, "read of every byte typed",
                              [&session] { return session.unreadInput() == 0; });
}

// ESC, then a stop and a continue while the wait looks for the rest of the
// key, then the rest: the whole key is taken. The continue gives the wait
// its 100 ms for the rest anew, and a run counts only when the test typed
// the rest within that time of asking for the continue; a run where the
// test was held up longer is made again.
TEST(StoppedJobMidKey, TakesTheWholeKeyOnceContinued)
{
    using Clock = TerminalSession::Clock;
    constexpr auto keyTail = 100ms;
    for (int attempt = 0; attempt < 5; ++attempt) {
        TerminalSession session{calculatorCommand(), {}, SessionLeader::shell};
        ASSERT_NO_FATAL_FAILURE(answerAndReachTheWait(session));
        session.type("\x1b");
        // Read, and the wait blocked again: in its wait for the rest.
        const waiting::Awaited escRead = waitUntilAllInputIsRead(session);
        ASSERT_TRUE(escRead) << "the ESC was not read: " << escRead.failure();
        ASSERT_TRUE(session.waitForBlocked()) << "the wait did not wait for the rest of the key";
        session.sendSignal(SIGTSTP);
        ASSERT_EQ(SIGTSTP, session.waitForStop()) << "not stopped by the signal";
        const auto continued = Clock::now();
        session.continueInForeground();
        ASSERT_TRUE(session.waitForRawMode()) << "raw mode did not come back";
        const bool stillWaiting = session.running();
        session.type("[A");
        if (Clock::now() - continued >= keyTail)
            continue;
        EXPECT_TRUE(stillWaiting) << "the wait ended before the rest of the key came";
        const ProcessEnd end = session.waitForEnd();
        ASSERT_TRUE(end.finished) << "the key did not end the wait";
        EXPECT_TRUE(end.exited) << "ended by signal " << end.signal;
        EXPECT_EQ(0, session.unreadInput()) << "the rest of the key is left for the shell";
        EXPECT_TRUE(sameMode(session.modeAtStart(), session.mode()));
        return;
    }
    FAIL() << "the test could not type the rest within " << keyTail.count() << " ms of the continue";
}

// A terminal window starts the calculator: it leads its own session, and no
// shell controls its process group, so the kernel drops the stop that
// SIGTSTP asks for once its handler has put the mode back.
TEST(SessionLeaderSigtstp, StaysInRawModeAndOneKeyEndsTheWait)
{
    TerminalSession session;
    ASSERT_NO_FATAL_FAILURE(answerAndReachTheWait(session));
    session.sendSignal(SIGTSTP);
    ASSERT_TRUE(session.waitForReadingIdle()) << "the signal's handler did not return to the wait";
    EXPECT_TRUE(inRawMode(session.mode())) << "raw mode did not come back after the dropped stop";
    endWithOneLetter(session);
}

// No handler sees SIGSTOP, and none would see SIGCONT at its inherited
// disposition: the wait takes it even when ignored, as it still continues
// the process.
TEST(IgnoredContinueSignal, RawModeStillComesBackAfterSigstop)
{
    TerminalSession session(calculatorCommand(), {SIGCONT}, SessionLeader::shell);
    stopBySigstopResetAndEnd(session);
}

// The worked example, as the file of `vexlar-calc < city.txt &`.
const std::string cityFile = dialogue_texts::exampleLine() + "\n";

// The calculator started as a shell's background job: it writes its
// dialogue, and its wait, reading the terminal, stops it.
class BackgroundJob : public ::testing::Test {
protected:
    // Waits for the job's stop at the wait and checks that it left the
    // terminal in the shell's prompt mode.
    void reachTheStoppedWait()
    {
        ASSERT_TRUE(session.waitForScreenEnding(dialogue_texts::closingPrompt)) << session.screen();
        ASSERT_EQ(SIGTTIN, session.waitForStop()) << "the wait did not stop at the terminal";
        EXPECT_TRUE(sameMode(promptMode, session.mode())) << "the mode changed from the background";
    }

    TerminalSession session{calculatorCommand(), {}, SessionLeader::backgroundShell, cityFile};
    // Set by the shell before the job started.
    const termios promptMode = session.mode();
};

TEST_F(BackgroundJob, BroughtToTheForegroundPutsBackTheModeFoundThere)
{
    ASSERT_NO_FATAL_FAILURE(reachTheStoppedWait());
    // `fg`: the shell puts its cooked mode back, and that is the mode the
    // wait must leave, not the prompt mode it found when it began.
    ASSERT_NO_FATAL_FAILURE(continueWaiting(session));
    endWithOneLetter(session);
}

TEST_F(BackgroundJob, LeavesWhatThePlayerTypesForTheShell)
{
    // A command for the shell, typed while the job runs.
    session.type("ls\r");
    ASSERT_NO_FATAL_FAILURE(reachTheStoppedWait());
    EXPECT_EQ(3, session.unreadInput()) << "the wait discarded input in the background";
    // `bg`: the wait reads again, and stops again, with the input intact.
    session.continueInBackground();
    ASSERT_EQ(SIGTTIN, session.waitForStop()) << "not stopped at the terminal";
    EXPECT_EQ(3, session.unreadInput()) << "the wait discarded input in the background";
    EXPECT_TRUE(sameMode(promptMode, session.mode())) << "the mode changed from the background";
    ASSERT_NO_FATAL_FAILURE(continueWaiting(session));
    endWithOneLetter(session);
}

// With SIGTTIN ignored, as some shells leave it, reading the terminal from
// the background fails (EIO) instead of stopping the job: the wait ends at
// once, with the terminal untouched.
TEST(BackgroundJobIgnoringSigttin, EndsTheWaitAtOnce)
{
    TerminalSession session{calculatorCommand(), {SIGTTIN}, SessionLeader::backgroundShell, cityFile};
    const termios promptMode = session.mode();
    const ProcessEnd end = session.waitForEnd(5s);
    ASSERT_TRUE(end.finished) << "the wait went on";
    EXPECT_TRUE(end.exited) << "ended by signal " << end.signal;
    EXPECT_EQ(0, end.exitStatus);
    EXPECT_TRUE(session.screen().find(dialogue_texts::closingPrompt) != std::string::npos)
        << session.screen();
    EXPECT_TRUE(sameMode(promptMode, session.mode()));
}

TEST(IgnoredStopSignal, StaysIgnored)
{
    TerminalSession session(calculatorCommand(), {SIGTSTP}, SessionLeader::shell);
    ASSERT_NO_FATAL_FAILURE(answerAndReachTheWait(session));
    session.sendSignal(SIGTSTP);
    EXPECT_EQ(0, session.waitForStop(300ms)) << "stopped by an ignored signal";
    EXPECT_TRUE(inRawMode(session.mode()));
    endWithOneLetter(session);
}

} // namespace
