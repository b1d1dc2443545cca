#pragma once

// The calculator's dialogue typed in a pseudo-terminal, up to its closing
// wait, for the tests of that wait.

#include "program/program_process.h"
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
