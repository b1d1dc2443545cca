// The cross-built calculator under Wine, inside a pseudo-terminal that the
// test types into. Wine's console turns the terminal's bytes into console
// key events, as a Windows console window does for the keyboard.
//
// The keys typed are those of the closing wait's table
// (support/closing_wait_keys.h) that a terminal sends and Wine's terminal
// console passes on, each checked by the key press that ended the wait. Not
// every key can be checked this way; window_console_test.cpp presses others in Wine's window
// console instead:
// - Shift, Ctrl, Alt, Caps Lock, Num Lock and Scroll Lock alone send no
//   bytes through a terminal;
// - the keypad sends the same bytes as the cursor keys and digits;
// - the keys the table gives a reason for in notInWineTerminal, such as
//   Ctrl+C, which reaches the program as an interrupt whatever its console
//   mode (and the process then exits with status 0), and Ctrl+Z, which Wine's
//   terminal console swallows.
// Wine's terminal console hands a lone Escape over with no character, where
// a Windows console gives it ESC: the wait takes it by its key code.
// Ctrl+Break and closing the console window are checked nowhere: they have
// no terminal bytes, and the window console's are not sent by xdotool.
//
// The calculator here is vexlar-calc-watched.exe, whose key wait says when
// it takes keys (key_wait_watch.h): each key is typed once, after that.

#include "support/closing_wait_keys.h"
#include "support/dialogue_texts.h"
#include "support/ends_with.h"
#include "windows/key_wait_probe.h"
#include "windows/key_wait_watch_file.h"
#include "program/program_process.h"
#include "windows/wine_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace {

using namespace std::chrono_literals;

// From the program's start (key_wait_watch.h) to what it shows: generous,
// as Wine's console is slow on a busy machine.
constexpr auto screenLimit = 60s;
// From the wait's report that it takes keys, or from a key typed, to what
// follows from it.
constexpr auto keyLimit = 20s;

// The worked example's nine entries, typed on one line at the first prompt.
const std::string exampleLine = dialogue_texts::exampleLine();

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
    return endsWith(have, want);
}

// The watched calculator under Wine, reporting to `watch`.
Command watchedCalculator(const KeyWaitWatchFile& watch, std::optional<char> typeAhead = std::nullopt)
{
    return wineCommand(windowsWatchedCalculator(), watch.environment(typeAhead));
}

// Answers the nine prompts in one line, with `typeAhead` typed right after
// it, and waits until the figures and the closing prompt are on screen and
// the wait takes keys.
void answerAndReachTheWait(TerminalSession& session, const KeyWaitWatchFile& watch,
                           const std::string& typeAhead = "")
{
    watch.waitUntilStarted(wineStartLimit);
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
    ASSERT_TRUE(watch.waitUntilTakesKeys(keyLimit)) << "the wait did not begin: " << watch.contents();
}

TEST(WindowsKeyWaitInConsole, TypedDialogueShowsTheFiguresAndWaitsForAKey)
{
    KeyWaitWatchFile watch;
    TerminalSession session(watchedCalculator(watch));
    ASSERT_NO_FATAL_FAILURE(answerAndReachTheWait(session, watch));
    EXPECT_EQ(visibleCharacters(typedExampleScreen()), visibleCharacters(session.screen()));

    session.type("q");
    // Ended by the q typed, not of itself or by anything before.
    const std::optional<WatchedEndingKey> key = waitForTheEnd(session, watch, keyLimit);
    ASSERT_TRUE(key);
    EXPECT_EQ(static_cast<unsigned>('q'), key->character);
    EXPECT_EQ(visibleCharacters(typedExampleScreen()), visibleCharacters(session.screen()))
        << "the key was echoed, or something was written after the wait";
}

class WindowsKeyWaitKeys : public ::testing::TestWithParam<closing_wait_keys::Key> {};

// A key of the closing wait's table that Wine's terminal console passes on
// (each ends the wait), typed once after the wait takes keys: the wait ends
// at that key, as Wine's console reports it.
TEST_P(WindowsKeyWaitKeys, OneKeyTypedOnceEndsTheWait)
{
    const closing_wait_keys::Key& key = GetParam();
    KeyWaitWatchFile watch;
    TerminalSession session(watchedCalculator(watch));
    ASSERT_NO_FATAL_FAILURE(answerAndReachTheWait(session, watch));
    session.type(key.terminalBytes);
    const std::optional<WatchedEndingKey> ending = waitForTheEnd(session, watch, keyLimit);
    ASSERT_TRUE(ending);
    EXPECT_TRUE(isThePress(*ending, key.wineTerminalReport.value_or(key.console)));
}

INSTANTIATE_TEST_SUITE_P(Keys, WindowsKeyWaitKeys, ::testing::ValuesIn(closing_wait_keys::wineTerminalKeys()),
                         closing_wait_keys::caseName<::testing::TestParamInfo<closing_wait_keys::Key>>);

TEST(WindowsKeyWaitInConsole, KeysTypedBeforeTheWaitDoNotEndIt)
{
    KeyWaitWatchFile watch;
    // A whole extra line and a partial one, typed along with the entries;
    // the wait discards its input once the b is there.
    TerminalSession session(watchedCalculator(watch, 'b'));
    ASSERT_NO_FATAL_FAILURE(answerAndReachTheWait(session, watch, "zz\rab"));
    ASSERT_TRUE(watch.typeAheadWasPending())
        << "the type-ahead was not in the console when the wait began: " << watch.contents();

    session.type("k");
    const std::optional<WatchedEndingKey> key = waitForTheEnd(session, watch, keyLimit);
    ASSERT_TRUE(key);
    EXPECT_EQ(static_cast<unsigned>('k'), key->character) << "type-ahead ended the wait";
}

// The closing wait alone, in the key-wait probe, which shows whether the
// wait returned, rather than the process being ended, and whether the
// console's input mode was restored.
TEST(WindowsKeyWaitProbe, WaitReturnsAndRestoresTheConsoleMode)
{
    KeyWaitWatchFile watch;
    TerminalSession session(wineCommand(windowsKeyWaitProbe(), watch.environment()));
    watch.waitUntilStarted(wineStartLimit);
    ASSERT_TRUE(session.waitForScreen(
        [](const std::string& shown) { return showsAtEnd(shown, dialogue_texts::closingPrompt); },
        screenLimit))
        << session.screen();
    ASSERT_TRUE(watch.waitUntilTakesKeys(keyLimit)) << "the wait did not begin: " << watch.contents();
    session.type("q");
    ASSERT_TRUE(watch.waitForEndingKey(keyLimit)) << "the key did not end the wait: " << watch.contents();
    // Under Wine a process that is ended early exits with status 0 as well,
    // so only the line written after the wait tells that it returned. It
    // may reach the terminal after the process has ended: waited for.
    EXPECT_TRUE(session.waitForScreen(
        [](const std::string& shown) { return showsAtEnd(shown, key_wait_probe::waitEnded); }, keyLimit))
        << "the process ended without the wait returning: " << session.screen();
    const ProcessEnd end = session.waitForEnd(keyLimit);
    ASSERT_TRUE(end.finished) << "the probe did not end after its wait";
    EXPECT_EQ(key_wait_probe::modeRestored, end.exitStatus);
}

} // namespace
