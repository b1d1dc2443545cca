// The cross-built calculator under Wine, inside a pseudo-terminal that the
// test types into. Wine's console turns the terminal's bytes into console
// key events, as a Windows console window does for the keyboard.
//
// Not every key can be checked this way; window_console_test.cpp presses
// these in Wine's window console instead:
// - Shift, Ctrl, Alt, Caps Lock, Num Lock and Scroll Lock alone send no
//   bytes through a terminal;
// - the keypad sends the same bytes as the cursor keys and digits;
// - Ctrl+C: Wine's terminal console leaves the terminal's own interrupt key
//   on, so Ctrl+C reaches the program as an interrupt whatever its console
//   mode (and the process then exits with status 0);
// - Wine's terminal console swallows Ctrl+Z.
// Wine's terminal console hands a lone Escape over with no character, where
// a Windows console gives it ESC: the wait takes it by its key code.
// Ctrl+Break and closing the console window are checked nowhere: they have
// no terminal bytes, and the window console's are not sent by xdotool.

#include "support/dialogue_texts.h"
#include "windows/key_wait_probe.h"
#include "program/program_process.h"
#include "windows/wine_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Generous, as Wine starts slowly on a busy machine.
constexpr auto screenLimit = 60s;

// The worked example's nine entries, typed on one line at the first prompt.
const std::string exampleLine = "3 1 2 2 .5 300 100 2 1";

// That typed dialogue as Wine's console shows it, up to the closing prompt:
// the line echoed after the first prompt, then the other eight prompts.
std::string typedExampleScreen()
{
    std::string screen = dialogue_texts::heading + dialogue_texts::prompts[0] + exampleLine + "\n";
    for (std::size_t i = 1; i < 9; ++i)
        screen += dialogue_texts::prompts[i];
    return screen + dialogue_texts::figures("15", "14.999");
}

// True once the visible characters of `shown` end with those of `text`.
bool showsAtEnd(const std::string& shown, const std::string& text)
{
    const std::string have = visibleCharacters(shown);
    const std::string want = visibleCharacters(text);
    return have.size() >= want.size() && have.compare(have.size() - want.size(), want.size(), want) == 0;
}

// Answers the nine prompts in one line, with `typeAhead` typed right after
// it, and waits until the figures and the closing prompt are on screen.
void answerAndReachTheWait(TerminalSession& session, const std::string& typeAhead = "")
{
    const std::string firstPrompt = dialogue_texts::heading + dialogue_texts::prompts[0];
    ASSERT_TRUE(session.waitForScreen(
        [&](const std::string& shown) { return showsAtEnd(shown, firstPrompt); }, screenLimit))
        << session.screen();
    // Wine's console puts the terminal in raw mode itself, a moment after the
    // program starts; typed before that, Enter would arrive as Ctrl+J.
    ASSERT_TRUE(session.waitForEchoOff(screenLimit));
    session.type(exampleLine + "\r" + typeAhead);
    ASSERT_TRUE(session.waitForScreen(
        [](const std::string& shown) { return showsAtEnd(shown, dialogue_texts::closingPrompt); },
        screenLimit))
        << session.screen();
}

// True when the program ends within `limit`.
bool endsWithin(TerminalSession& session, std::chrono::milliseconds limit)
{
    const auto deadline = TerminalSession::Clock::now() + limit;
    while (session.running()) {
        if (TerminalSession::Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Presses `key` until the program ends, a few times at most. The prompt shows
// a moment before the wait begins, and a key that comes before it is
// rightly discarded; every press is the same key, so any that ends the wait
// shows that this key counts.
ProcessEnd pressUntilEnded(TerminalSession& session, const std::string& key)
{
    for (int press = 0; press < 5; ++press) {
        std::this_thread::sleep_for(300ms);
        session.type(key);
        if (endsWithin(session, 3s))
            break;
    }
    return session.waitForEnd(1s);
}

TEST(WindowsKeyWaitInConsole, TypedDialogueShowsTheFiguresAndWaits)
{
    TerminalSession session(wineCommand(windowsCalculator()));
    ASSERT_NO_FATAL_FAILURE(answerAndReachTheWait(session));
    EXPECT_EQ(visibleCharacters(typedExampleScreen()), visibleCharacters(session.screen()));
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(session.running()) << "the wait ended without a key";

    const ProcessEnd end = pressUntilEnded(session, "q");
    ASSERT_TRUE(end.finished) << "the key did not end the wait";
    EXPECT_EQ(0, end.exitStatus);
    EXPECT_EQ(visibleCharacters(typedExampleScreen()), visibleCharacters(session.screen()))
        << "the key was echoed, or something was written after the wait";
}

struct KeyCase {
    const char* name;
    std::string bytes; // what the terminal sends for the key
};

void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class WindowsKeyWaitKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(WindowsKeyWaitKeys, OneKeyEndsTheWaitWithStatusZero)
{
    TerminalSession session(wineCommand(windowsCalculator()));
    ASSERT_NO_FATAL_FAILURE(answerAndReachTheWait(session));
    const ProcessEnd end = pressUntilEnded(session, GetParam().bytes);
    ASSERT_TRUE(end.finished) << "the key did not end the wait";
    EXPECT_TRUE(end.exited) << "ended by signal " << end.signal;
    EXPECT_EQ(0, end.exitStatus);
}

INSTANTIATE_TEST_SUITE_P(Keys, WindowsKeyWaitKeys,
                         ::testing::Values(KeyCase{"Letter", "q"}, KeyCase{"F1", "\x1bOP"},
                                           KeyCase{"F12", "\x1b[24~"}, KeyCase{"ArrowUp", "\x1b[A"},
                                           KeyCase{"Home", "\x1b[H"}, KeyCase{"Delete", "\x1b[3~"},
                                           KeyCase{"Enter", "\r"}, KeyCase{"Tab", "\t"},
                                           KeyCase{"Escape", "\x1b"}, KeyCase{"AccentedLetter", "\xc3\xa9"}),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(WindowsKeyWaitInConsole, KeysTypedBeforeTheWaitDoNotEndIt)
{
    TerminalSession session(wineCommand(windowsCalculator()));
    // A whole extra line and a partial one, typed along with the entries.
    ASSERT_NO_FATAL_FAILURE(answerAndReachTheWait(session, "zz\rab"));
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(session.running()) << "type-ahead ended the wait";

    const ProcessEnd end = pressUntilEnded(session, "k");
    ASSERT_TRUE(end.finished) << "the key did not end the wait";
    EXPECT_EQ(0, end.exitStatus);
}

// The closing wait alone, in the key-wait probe, which shows whether the
// wait returned, rather than the process being ended, and whether the
// console's input mode was restored.
TEST(WindowsKeyWaitProbe, WaitReturnsAndRestoresTheConsoleMode)
{
    TerminalSession session(wineCommand(windowsKeyWaitProbe()));
    ASSERT_TRUE(session.waitForScreen(
        [](const std::string& shown) { return showsAtEnd(shown, dialogue_texts::closingPrompt); },
        screenLimit))
        << session.screen();
    const ProcessEnd end = pressUntilEnded(session, "q");
    ASSERT_TRUE(end.finished) << "the key did not end the wait";
    // Under Wine a process that is ended early exits with status 0 as well,
    // so only the line written after the wait tells that it returned.
    EXPECT_TRUE(showsAtEnd(session.screen(), key_wait_probe::waitEnded))
        << "the process ended without the wait returning";
    EXPECT_EQ(key_wait_probe::modeRestored, end.exitStatus);
}

} // namespace
