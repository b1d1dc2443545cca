// The cross-built calculator in Wine's window console, on a virtual X
// display, with real key presses from the X keyboard: the keys that a
// terminal cannot send (Shift, Ctrl, Alt and the lock keys alone, the keypad
// by Num Lock, Ctrl+C and Ctrl+Z as keys) reach the closing wait as a Windows
// console gives them.
//
// The entries come through a pipe and the screen goes into a file, so the
// test knows when the closing prompt is out; only the closing wait reads the
// console window.

#include "support/dialogue_texts.h"
#include "windows/key_wait_probe.h"
#include "windows/virtual_display.h"
#include "windows/window_console.h"
#include "windows/wine_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

class WindowConsole : public ::testing::Test {
protected:
    // One display for all the tests of a run. The prefix's Wine server may
    // still run from before, without a display: stop it, so that the first
    // run starts one on this display.
    static void SetUpTestSuite()
    {
        display_ = std::make_unique<VirtualDisplay>();
        serverStopped_ = stopWindowConsoleWine();
    }
    static void TearDownTestSuite()
    {
        stopWindowConsoleWine();
        display_.reset();
    }
    void SetUp() override
    {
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

// Starts the run's window, gives the worked example's entries (after
// `beforeEntries`, if any), and waits until the closing prompt is out and a
// moment more, for the wait to begin.
void reachTheWait(WindowConsoleRun& run, const std::function<void()>& beforeEntries = {})
{
    ASSERT_TRUE(run.showWindow()) << "no console window\n" << run.whyNoWindow();
    if (beforeEntries)
        beforeEntries();
    run.giveInput("3 1 2 2 .5 300 100 2 1\n");
    ASSERT_TRUE(run.waitForOutputEnding(dialogue_texts::closingPrompt)) << run.output();
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(run.running()) << "the wait ended without a key";
}

// Presses `key` until the program ends, a few times at most: a press that
// comes before the wait has begun is rightly discarded.
ProcessEnd pressUntilEnded(WindowConsoleRun& run, const std::string& key)
{
    for (int press = 0; press < 5 && run.running(); ++press) {
        EXPECT_TRUE(run.press(key)) << "xdotool failed";
        for (int tick = 0; tick < 20 && run.running(); ++tick)
            std::this_thread::sleep_for(100ms);
    }
    return run.waitForEnd(2s);
}

struct WindowKey {
    const char* name;
    const char* key;          // xdotool's name of the key, or of a chord
    bool withNumLock = false; // pressed with Num Lock switched on first
};

void PrintTo(const WindowKey& c, std::ostream* os)
{
    *os << c.name;
}

std::string keyName(const ::testing::TestParamInfo<WindowKey>& info)
{
    return info.param.name;
}

class KeyThatEndsTheWait : public WindowConsole, public ::testing::WithParamInterface<WindowKey> {};

TEST_P(KeyThatEndsTheWait, EndsItWithStatusZero)
{
    WindowConsoleRun run(*display_, windowsCalculator());
    // Num Lock goes on before the entries, so its own press comes before
    // the wait and is discarded with the rest.
    LockToggles locks(*display_);
    ASSERT_NO_FATAL_FAILURE(reachTheWait(run, [&] {
        if (GetParam().withNumLock) {
            ASSERT_TRUE(locks.press("Num_Lock"));
        }
    }));
    const ProcessEnd end = pressUntilEnded(run, GetParam().key);
    ASSERT_TRUE(end.finished) << "the key did not end the wait";
    EXPECT_TRUE(end.exited) << "ended by signal " << end.signal;
    EXPECT_EQ(0, end.exitStatus);
}

// xdotool names the keypad keys by what they are with Num Lock off: KP_Begin
// is keypad 5, KP_Delete the keypad point; with Num Lock on they yield the
// digit and the point.
INSTANTIATE_TEST_SUITE_P(Keys, KeyThatEndsTheWait,
                         ::testing::Values(WindowKey{"Escape", "Escape"}, WindowKey{"CtrlC", "ctrl+c"},
                                           WindowKey{"CtrlZ", "ctrl+z"}, WindowKey{"Enter", "Return"},
                                           WindowKey{"Letter", "q"}, WindowKey{"F1", "F1"},
                                           WindowKey{"ArrowUp", "Up"},
                                           WindowKey{"Keypad5NumLockOn", "KP_Begin", true},
                                           WindowKey{"KeypadPointNumLockOn", "KP_Delete", true}),
                         keyName);

class KeyThatDoesNotEndTheWait : public WindowConsole, public ::testing::WithParamInterface<WindowKey> {};

TEST_P(KeyThatDoesNotEndTheWait, LeavesItWaitingForALetter)
{
    WindowConsoleRun run(*display_, windowsCalculator());
    ASSERT_NO_FATAL_FAILURE(reachTheWait(run));
    const std::string key = GetParam().key;
    LockToggles locks(*display_);
    ASSERT_TRUE(isLockKey(key) ? locks.press(key) : run.press(key));
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(run.running()) << "the key ended the wait";

    const ProcessEnd end = pressUntilEnded(run, "q");
    ASSERT_TRUE(end.finished) << "a letter did not end the wait";
    EXPECT_EQ(0, end.exitStatus);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyThatDoesNotEndTheWait,
                         ::testing::Values(WindowKey{"Shift", "Shift_L"}, WindowKey{"Ctrl", "Control_L"},
                                           WindowKey{"Alt", "Alt_L"}, WindowKey{"CapsLock", "Caps_Lock"},
                                           WindowKey{"NumLock", "Num_Lock"},
                                           WindowKey{"ScrollLock", "Scroll_Lock"},
                                           WindowKey{"Keypad5NumLockOff", "KP_Begin"}),
                         keyName);

TEST_F(WindowConsole, KeysPressedBeforeThePromptDoNotEndTheWait)
{
    WindowConsoleRun run(*display_, windowsCalculator());
    // Pressed while the program waits for its entries, which no console
    // read takes: they are in the console's input when the wait begins.
    ASSERT_NO_FATAL_FAILURE(reachTheWait(run, [&] {
        for (const char* key : {"z", "Return", "a"})
            ASSERT_TRUE(display_->press(key));
        std::this_thread::sleep_for(500ms);
    }));
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(run.running()) << "a key pressed before the prompt ended the wait";

    const ProcessEnd end = pressUntilEnded(run, "k");
    ASSERT_TRUE(end.finished) << "a letter did not end the wait";
    EXPECT_EQ(0, end.exitStatus);
}

class KeyWaitProbeKey : public WindowConsole, public ::testing::WithParamInterface<WindowKey> {};

// The closing wait alone, in the key-wait probe: the wait returned, rather
// than the process being ended, and the console's input mode is restored.
TEST_P(KeyWaitProbeKey, WaitReturnsAndRestoresTheConsoleMode)
{
    WindowConsoleRun run(*display_, windowsKeyWaitProbe());
    ASSERT_TRUE(run.showWindow()) << "no console window\n" << run.whyNoWindow();
    ASSERT_TRUE(run.waitForOutputEnding(dialogue_texts::closingPrompt)) << run.output();
    std::this_thread::sleep_for(500ms);
    const ProcessEnd end = pressUntilEnded(run, GetParam().key);
    ASSERT_TRUE(end.finished) << "the key did not end the wait";
    EXPECT_NE(std::string::npos, run.output().find(key_wait_probe::waitEnded))
        << "the process ended without the wait returning: " << run.output();
    EXPECT_EQ(key_wait_probe::modeRestored, end.exitStatus);
}

// Ctrl+C would interrupt the program if the wait left it to the console.
INSTANTIATE_TEST_SUITE_P(Keys, KeyWaitProbeKey,
                         ::testing::Values(WindowKey{"CtrlC", "ctrl+c"}, WindowKey{"Escape", "Escape"}),
                         keyName);

} // namespace
