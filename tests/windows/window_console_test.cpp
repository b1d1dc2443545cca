// The cross-built calculator in Wine's window console, on a virtual X
// display, with real key presses from the X keyboard: the keys of the
// closing wait's table (support/closing_wait_keys.h) that name an xdotool
// key, among them those that a terminal cannot send (Shift, Ctrl, Alt and
// the lock keys alone, the keypad by Num Lock, Ctrl+C and Ctrl+Z as keys),
// reach the closing wait as a Windows console gives them.
//
// The entries come through a pipe and the screen goes into a file, so the
// test knows when the closing prompt is out; only the closing wait reads the
// console window. The programs are those built with the watched key wait,
// which says when it takes keys and which key ended it (key_wait_watch.h):
// each key is pressed once, after the wait takes keys.

#include "support/closing_wait_keys.h"
#include "support/dialogue_texts.h"
#include "windows/key_wait_probe.h"
#include "windows/key_wait_watch_file.h"
#include "windows/virtual_display.h"
#include "windows/window_console.h"
#include "windows/wine_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

class WindowConsole : public ::testing::Test {
protected:
    static void TearDownTestSuite()
    {
        if (display_) {
            stopWindowConsoleWine();
            display_.reset();
        }
    }
    // One display for all the tests of a run, started by the first that
    // runs. The prefix's Wine server may still run from before, without a
    // display: stop it, so that the first run starts one on this display.
    void SetUp() override
    {
        if (!display_) {
            display_ = std::make_unique<VirtualDisplay>();
            serverStopped_ = stopWindowConsoleWine();
        }
        ASSERT_TRUE(display_->ready()) << "Xvfb did not start";
        // A server left from before would draw on a display that is gone.
        ASSERT_TRUE(serverStopped_) << "the Wine server of the prefix did not stop:\n"
                                    << windowConsoleWineProcesses();
    }

    static std::unique_ptr<VirtualDisplay> display_;
    static bool serverStopped_;
};

std::unique_ptr<VirtualDisplay> WindowConsole::display_;
bool WindowConsole::serverStopped_ = false;

// Presses lock keys, and each once more when it goes, so that the next test
// on the display finds the locks as they were.
class LockToggles {
public:
    explicit LockToggles(const VirtualDisplay& display) : display_(display) {}
    ~LockToggles()
    {
        for (const std::string& key : pressed_)
            display_.press(key);
    }
    LockToggles(const LockToggles&) = delete;
    LockToggles& operator=(const LockToggles&) = delete;

    bool press(const std::string& key)
    {
        if (!display_.press(key))
            return false;
        pressed_.push_back(key);
        return true;
    }

private:
    const VirtualDisplay& display_;
    std::vector<std::string> pressed_;
};

bool isLockKey(const std::string& key)
{
    return key == "Caps_Lock" || key == "Num_Lock" || key == "Scroll_Lock";
}

// From the wait's report that it takes keys, or from a key pressed, to what
// follows from it.
constexpr auto keyLimit = std::chrono::seconds(20);

// Starts the run's window, gives the worked example's entries (after
// `beforeEntries`, if any), and waits until the closing prompt is out and
// the wait takes keys.
void reachTheWait(WindowConsoleRun& run, const KeyWaitWatchFile& watch,
                  const std::function<void()>& beforeEntries = {})
{
    ASSERT_TRUE(run.showWindow()) << "no console window\n" << run.whyNoWindow();
    if (beforeEntries)
        beforeEntries();
    run.giveInput(dialogue_texts::exampleLine() + "\n");
    ASSERT_TRUE(run.waitForOutputEnding(dialogue_texts::closingPrompt)) << run.output();
    ASSERT_TRUE(watch.waitUntilTakesKeys(keyLimit)) << "the wait did not begin: " << watch.contents();
}

// A key of the closing wait's table, pressed on the X keyboard.
class WindowConsoleKey : public WindowConsole, public ::testing::WithParamInterface<closing_wait_keys::Key> {};

// The key pressed once, after the wait takes keys: it ends the wait with
// status 0, as the console reports it, or the wait goes on and ends at the
// next letter pressed.
TEST_P(WindowConsoleKey, PressedOnceEndsTheWaitOrLeavesItWaiting)
{
    const closing_wait_keys::Key& row = GetParam();
    KeyWaitWatchFile watch;
    WindowConsoleRun run(*display_, windowsWatchedCalculator(), watch.environment());
    // Num Lock goes on before the entries, so its own press comes before
    // the wait and is discarded with the rest.
    LockToggles locks(*display_);
    ASSERT_NO_FATAL_FAILURE(reachTheWait(run, watch, [&] {
        if (row.xdotoolWithNumLock) {
            ASSERT_TRUE(locks.press("Num_Lock"));
        }
    }));
    const std::string& key = row.xdotoolKey;
    ASSERT_TRUE(isLockKey(key) ? locks.press(key) : run.press(key)) << "xdotool failed";
    if (!row.endsTheWait) {
        ASSERT_TRUE(run.press("q")) << "xdotool failed";
    }
    const std::optional<WatchedEndingKey> ending = waitForTheEnd(run, watch, keyLimit);
    ASSERT_TRUE(ending);
    if (row.endsTheWait) {
        EXPECT_TRUE(isThePress(*ending, row.console));
    } else {
        // By the Q key's code, as Caps Lock makes its character Q.
        EXPECT_EQ(static_cast<unsigned>('Q'), ending->virtualKey) << "the key ended the wait";
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, WindowConsoleKey, ::testing::ValuesIn(closing_wait_keys::xdotoolKeys()),
                         closing_wait_keys::caseName<::testing::TestParamInfo<closing_wait_keys::Key>>);

TEST_F(WindowConsole, KeysPressedBeforeThePromptDoNotEndTheWait)
{
    KeyWaitWatchFile watch;
    // The wait discards its input once the a is there.
    WindowConsoleRun run(*display_, windowsWatchedCalculator(), watch.environment('a'));
    // Pressed while the program waits for its entries, which no console
    // read takes: they are in the console's input when the wait begins.
    ASSERT_NO_FATAL_FAILURE(reachTheWait(run, watch, [&] {
        for (const char* key : {"z", "Return", "a"})
            ASSERT_TRUE(display_->press(key));
    }));
    ASSERT_TRUE(watch.typeAheadWasPending())
        << "the keys were not in the console when the wait began: " << watch.contents();

    ASSERT_TRUE(run.press("k")) << "xdotool failed";
    const std::optional<WatchedEndingKey> ending = waitForTheEnd(run, watch, keyLimit);
    ASSERT_TRUE(ending);
    EXPECT_EQ(static_cast<unsigned>('k'), ending->character) << "a key pressed before the prompt ended the wait";
}

class KeyWaitProbeKey : public WindowConsole, public ::testing::WithParamInterface<closing_wait_keys::Key> {};

// The closing wait alone, in the key-wait probe: the wait returned, rather
// than the process being ended, and the console's input mode is restored.
TEST_P(KeyWaitProbeKey, WaitReturnsAndRestoresTheConsoleMode)
{
    const closing_wait_keys::Key& row = GetParam();
    KeyWaitWatchFile watch;
    WindowConsoleRun run(*display_, windowsKeyWaitProbe(), watch.environment());
    ASSERT_TRUE(run.showWindow()) << "no console window\n" << run.whyNoWindow();
    ASSERT_TRUE(run.waitForOutputEnding(dialogue_texts::closingPrompt)) << run.output();
    ASSERT_TRUE(watch.waitUntilTakesKeys(keyLimit)) << "the wait did not begin: " << watch.contents();
    ASSERT_TRUE(run.press(row.xdotoolKey)) << "xdotool failed";
    const std::optional<WatchedEndingKey> ending = watch.waitForEndingKey(keyLimit);
    ASSERT_TRUE(ending) << "the key did not end the wait: " << watch.contents();
    EXPECT_TRUE(isThePress(*ending, row.console));
    const ProcessEnd end = run.waitForEnd(keyLimit);
    ASSERT_TRUE(end.finished) << "the probe did not end after its wait";
    EXPECT_NE(std::string::npos, run.output().find(key_wait_probe::waitEnded))
        << "the process ended without the wait returning: " << run.output();
    EXPECT_EQ(key_wait_probe::modeRestored, end.exitStatus);
}

// Keys that end the wait. Ctrl+C would interrupt the program if the wait left
// it to the console.
INSTANTIATE_TEST_SUITE_P(Keys, KeyWaitProbeKey,
                         ::testing::Values(closing_wait_keys::named("CtrlC"), closing_wait_keys::named("Escape")),
                         closing_wait_keys::caseName<::testing::TestParamInfo<closing_wait_keys::Key>>);

} // namespace
