#pragma once

// The calculator's dialogue typed in a pseudo-terminal, up to its closing
// wait, for the tests of that wait.

#include "program/terminal_session.h"
#include "support/dialogue_texts.h"

#include <gtest/gtest.h>

#include <string>

// Answers all nine prompts in one line, with `afterTheLine` typed right
// after it, and waits until the closing wait has the terminal in raw mode.
inline void answerAndReachTheWait(TerminalSession& session, const std::string& afterTheLine = "")
{
    ASSERT_TRUE(session.waitForScreenEnding(dialogue_texts::prompts[0]));
    session.type(dialogue_texts::exampleLine() + "\r" + afterTheLine);
    ASSERT_TRUE(session.waitForScreenEnding(dialogue_texts::closingPrompt)) << session.screen();
    ASSERT_TRUE(session.waitForRawMode());
}

// Waits for the calculator to end after what the test did to end its wait
// (`whatEndsIt` says what, for the message), and checks that it ended as a
// wait ended by a key does: status 0, the terminal in its mode at start.
inline void expectTheWaitEndedCleanly(TerminalSession& session, const std::string& whatEndsIt)
{
    const ProcessEnd end = session.waitForEnd();
    ASSERT_TRUE(end.finished) << whatEndsIt << " did not end the wait";
    EXPECT_TRUE(end.exited) << "ended by signal " << end.signal;
    EXPECT_EQ(0, end.exitStatus);
    EXPECT_TRUE(sameMode(session.modeAtStart(), session.mode()));
}
