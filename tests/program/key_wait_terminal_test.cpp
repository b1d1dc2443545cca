// The calculator inside a pseudo-terminal that the test types into: the
// screen a user sees, the keys of the closing wait (support/closing_wait_keys.h),
// and the terminal's mode afterwards.

#include "support/closing_wait_keys.h"
#include "support/dialogue_texts.h"
#include "program/terminal_session.h"
#include "program/terminal_dialogue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(KeyWaitInTerminal, TypedDialogueShowsEachEntryAfterItsPrompt)
{
    TerminalSession session;
    std::string expected = dialogue_texts::heading;
    for (std::size_t i = 0; i < 9; ++i) {
        ASSERT_TRUE(session.waitForScreenEnding(expected + dialogue_texts::prompts[i])) << session.screen();
        session.type(std::string(dialogue_texts::exampleEntries[i]) + "\r");
        expected += dialogue_texts::prompts[i] + std::string(dialogue_texts::exampleEntries[i]) + "\n";
    }
    expected += dialogue_texts::figures("15", "14.999");
    ASSERT_TRUE(session.waitForScreenEnding(expected)) << session.screen();
    EXPECT_EQ(expected, session.screen());

    // While it waits: raw input, and the figures stay on screen.
    ASSERT_TRUE(session.waitForRawMode());
    const termios waiting = session.mode();
    EXPECT_EQ(0u, waiting.c_lflag & (ICANON | ECHO | ISIG | IEXTEN));
    EXPECT_EQ(0u, waiting.c_iflag & (IXON | ICRNL));
    // Blocked in its read of a key, with nothing left to handle, it waits
    // for one, however busy the machine.
    ASSERT_TRUE(session.waitForReadingIdle()) << "the wait does not wait for a key";

    session.type("q");
    const ProcessEnd end = session.waitForEnd();
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(0, end.exitStatus);
    EXPECT_EQ(expected, session.screen()) << "nothing is written after the wait";
    EXPECT_TRUE(sameMode(session.modeAtStart(), session.mode()));
}

class KeyWaitKeys : public ::testing::TestWithParam<closing_wait_keys::Key> {};

// A key of the closing wait's table that a terminal sends (each ends the
// wait), typed once: it ends the wait, which takes it whole: nothing of it
// is left unread for the shell.
TEST_P(KeyWaitKeys, OneKeyEndsTheWaitAndIsTakenWhole)
{
    TerminalSession session;
    ASSERT_NO_FATAL_FAILURE(answerAndReachTheWait(session));
    session.type(GetParam().terminalBytes);
    ASSERT_NO_FATAL_FAILURE(expectTheWaitEndedCleanly(session, "the key"));
    EXPECT_EQ(0, session.unreadInput()) << "part of the key is left for the shell";
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyWaitKeys, ::testing::ValuesIn(closing_wait_keys::terminalKeys()),
                         closing_wait_keys::caseName<::testing::TestParamInfo<closing_wait_keys::Key>>);

TEST(KeyWaitInTerminal, LeadByteAfterALeadByteEndsTheCharacterAndLeavesTheRest)
{
    TerminalSession session;
    ASSERT_NO_FATAL_FAILURE(answerAndReachTheWait(session));
    // E9 begins a three-byte character, which E0, the lead of another, cuts
    // short: the key is those two bytes, and the x is the shell's.
    session.type("\xe9\xe0x");
    const ProcessEnd end = session.waitForEnd();
    ASSERT_TRUE(end.finished) << "the bytes did not end the wait";
    EXPECT_TRUE(end.exited) << "ended by signal " << end.signal;
    EXPECT_EQ(1, session.unreadInput()) << "the key took too much or too little";
    EXPECT_TRUE(sameMode(session.modeAtStart(), session.mode()));
}

// The tail of an escape sequence that follows its ESC by 30 ms, as over a
// slow remote link, still belongs to the key. The key wait allows 100 ms
// from the time it has read the ESC, which is after the ESC was typed, so a
// run counts only when the test itself typed both parts within that time; a
// run where the test was held up longer is made again.
TEST(KeyWaitInTerminal, TailArrivingLateIsStillTakenWithItsKey)
{
    using Clock = std::chrono::steady_clock;
    constexpr auto keyTail = 100ms;
    for (int attempt = 0; attempt < 5; ++attempt) {
        TerminalSession session;
        ASSERT_NO_FATAL_FAILURE(answerAndReachTheWait(session));
        const auto typingBegins = Clock::now();
        session.type("\x1b");
        std::this_thread::sleep_for(30ms);
        // Typed after the calculator, which leads the terminal's session,
        // has ended, the rest may go with the session: look first.
        const bool stillWaiting = session.running();
        session.type("[A");
        if (Clock::now() - typingBegins >= keyTail)
            continue;
        EXPECT_TRUE(stillWaiting) << "the wait ended before the rest of the key came";
        const ProcessEnd end = session.waitForEnd();
        ASSERT_TRUE(end.finished) << "the key did not end the wait";
        EXPECT_TRUE(end.exited) << "ended by signal " << end.signal;
        EXPECT_EQ(0, session.unreadInput()) << "the tail of the key is left for the shell";
        return;
    }
    FAIL() << "the test could not type the key's two parts within " << keyTail.count() << " ms";
}

// Escape alone is the key once nothing has followed it for the key's short
// tail time: a key pressed 300 ms later is a key of its own, which the wait,
// ended by the Escape, leaves for whoever reads the terminal next (here the
// shell whose job the calculator is).
TEST(KeyWaitInTerminal, EscapeAloneEndsTheWaitAndLeavesTheNextKey)
{
    TerminalSession session{calculatorCommand(), {}, SessionLeader::shell};
    ASSERT_NO_FATAL_FAILURE(answerAndReachTheWait(session));
    ASSERT_TRUE(session.waitForReadingIdle()) << "the wait does not wait for a key";
    const std::size_t readsBefore = session.io().readCalls;
    session.type("\x1b");
    // The hold between the two keys counts from the wait's read of the
    // Escape, which a busy machine may hand over late, or from its end.
    ASSERT_TRUE(session.waitForScreen(
        [&](const std::string&) { return session.io().readCalls > readsBefore || !session.running(); }))
        << "the wait did not read the Escape";
    std::this_thread::sleep_for(300ms);
    session.type("x");
    ASSERT_NO_FATAL_FAILURE(expectTheWaitEndedCleanly(session, "Escape"));
    // Typed after the end, the x reaches the terminal's input in its own time.
    EXPECT_TRUE(session.waitForScreen([&](const std::string&) { return session.unreadInput() == 1; }))
        << "the x was taken with the Escape, as one Alt+x";
}

// In a pipeline run as a job (`printf ... | vexlar-calc`) the calculator is
// in the terminal's foreground process group but does not lead it: its wait
// must still have the terminal raw, so one key ends it, unechoed.
TEST(KeyWaitInTerminal, InAProcessGroupItDoesNotLeadTakesOneKeyRaw)
{
    Command pipeline = {"/bin/sh", "-c", "printf '%s\\n' \"$0\" | \"$@\"", dialogue_texts::exampleLine()};
    for (const std::string& word : calculatorCommand())
        pipeline.push_back(word);
    TerminalSession session{pipeline, {}, SessionLeader::shell};
    const std::string screen = dialogue_texts::unechoedScreen("15", "14.999");
    ASSERT_TRUE(session.waitForScreenEnding(screen)) << session.screen();
    ASSERT_TRUE(session.waitForRawMode()) << "the wait left the terminal cooked";
    session.type("q");
    ASSERT_NO_FATAL_FAILURE(expectTheWaitEndedCleanly(session, "the q"));
    EXPECT_EQ(screen, session.screen()) << "the q was echoed";
    EXPECT_EQ(0, session.unreadInput());
}

TEST(KeyWaitInTerminal, KeysTypedBeforeTheWaitDoNotEndIt)
{
    TerminalSession session;
    // A whole extra line and a partial one, typed along with the entries.
    ASSERT_NO_FATAL_FAILURE(answerAndReachTheWait(session, "zz\rab"));
    // Blocked in its read of a key: the type-ahead is gone, or that read
    // would have taken it and ended the wait.
    ASSERT_TRUE(session.waitForReadingIdle()) << "type-ahead ended the wait";

    session.type("k");
    const ProcessEnd end = session.waitForEnd();
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(0, end.exitStatus);
    EXPECT_EQ(0, session.unreadInput());
}

// Something from outside that ends the program during the wait, and how the
// program must end then.
struct OutsideEnd {
    const char* name;
    IgnoredSignals ignored;
    std::function<void(TerminalSession&)> act;
    int endingSignal;     // 0: exits with status 0
    bool terminalRemains; // false when the terminal itself has gone
};

void PrintTo(const OutsideEnd& c, std::ostream* os)
{
    *os << c.name;
}

OutsideEnd signalled(const char* name, int signalNumber)
{
    return {name,
            {},
            [signalNumber](TerminalSession& session) { session.sendSignal(signalNumber); },
            signalNumber,
            true};
}

class KeyWaitEndedFromOutside : public ::testing::TestWithParam<OutsideEnd> {};

TEST_P(KeyWaitEndedFromOutside, RestoresTheModeAndEndsAsTheEventSays)
{
    TerminalSession session(calculatorCommand(), GetParam().ignored);
    ASSERT_NO_FATAL_FAILURE(answerAndReachTheWait(session));
    GetParam().act(session);
    const ProcessEnd end = session.waitForEnd();
    ASSERT_TRUE(end.finished) << "the wait went on";
    if (GetParam().endingSignal == 0) {
        EXPECT_TRUE(end.exited) << "ended by signal " << end.signal;
        EXPECT_EQ(0, end.exitStatus);
    } else {
        EXPECT_FALSE(end.exited) << "exited with status " << end.exitStatus;
        EXPECT_EQ(GetParam().endingSignal, end.signal);
    }
    if (GetParam().terminalRemains) {
        EXPECT_TRUE(sameMode(session.modeAtStart(), session.mode()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Events, KeyWaitEndedFromOutside,
    ::testing::Values(
        // Signals sent with kill(1), SIGINT included: it is no key.
        signalled("TERM", SIGTERM), signalled("HUP", SIGHUP), signalled("QUIT", SIGQUIT),
        signalled("INT", SIGINT),
        // Other signals whose default action ends a process.
        signalled("USR1", SIGUSR1), signalled("ALRM", SIGALRM), signalled("XCPU", SIGXCPU),
        // The terminal window closed: the terminal hangs up, which sends SIGHUP.
        OutsideEnd{"TerminalGone", {}, [](TerminalSession& session) { session.hangUp(); }, SIGHUP, false},
        // Under nohup the hang-up only ends the input: the wait must end too.
        OutsideEnd{"TerminalGoneWithSighupIgnored",
                   {SIGHUP},
                   [](TerminalSession& session) { session.hangUp(); },
                   0,
                   false}),
    [](const ::testing::TestParamInfo<OutsideEnd>& info) { return std::string(info.param.name); });

} // namespace
