#pragma once

// Running a cross-built Windows program in Wine's window console on a
// virtual X display, as a user runs it in a console window on Windows: its
// keys come from the X keyboard.

#include "program/program_process.h"
#include "support/awaited_assertion.h"
#include "windows/virtual_display.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// The Wine prefix of the window-console tests, which is theirs alone: its
// Wine server draws on the display that was there when it started.
// Stopping it ends every Wine program of the prefix; true once its Wine
// server has ended (or none ran), false when it still runs after `limit`.
bool stopWindowConsoleWine(std::chrono::milliseconds limit = std::chrono::seconds(60));

// The processes of the window-console tests' Wine prefix, one a line: pid
// and command line; for the output of a test that found no window.
std::string windowConsoleWineProcesses();

// One run of the Windows program `exe` in a console window of its own, under
// cmd, with its standard input from a pipe that the test writes to and its
// standard output into a file that the test reads. The console window has a
// title of its own, and the NAME=value words of `environment` are in the
// program's environment. The run is killed if it still goes when the object
// goes.
class WindowConsoleRun {
public:
    WindowConsoleRun(const VirtualDisplay& display, const std::string& exe,
                     const std::vector<std::string>& environment = {});
    ~WindowConsoleRun();
    WindowConsoleRun(const WindowConsoleRun&) = delete;
    WindowConsoleRun& operator=(const WindowConsoleRun&) = delete;

    // Waits until the console window shows and gives it the keyboard focus.
    // Wine now and then starts a console that never shows its window: when
    // none shows within `firstLimit`, it says so on standard output with
    // whyNoWindow(), stops the prefix's Wine and starts the run once more,
    // before anything was typed or pressed. False when that window did not
    // show within `limit` either.
    bool showWindow(std::chrono::milliseconds firstLimit = std::chrono::seconds(30),
                    std::chrono::milliseconds limit = std::chrono::seconds(60));
    // The display's windows, the prefix's Wine processes and what Wine wrote
    // to its standard error.
    std::string whyNoWindow() const;
    // Writes `text` to the program's standard input.
    void giveInput(const std::string& text);
    // Waits until the program's standard output ends with `text`; a failure
    // that says why after `limit`.
    ::testing::AssertionResult
    waitForOutputEnding(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(60));
    // Everything the program wrote to standard output so far.
    std::string output() const;
    // Presses `key` on the display's keyboard (VirtualDisplay::press).
    bool press(const std::string& key);
    // True while the program is still running.
    bool running();
    // Waits for the program to end; kills it after `limit`. The exit status
    // is the program's own.
    ProcessEnd waitForEnd(std::chrono::milliseconds limit);

private:
    // Makes the run's folder and starts Wine's console in it; `wine_` stays
    // empty when that failed.
    void start();
    // Ends the run's Wine process and removes its folder.
    void discard();

    const VirtualDisplay& display_;
    std::string exe_;
    std::vector<std::string> environment_;
    std::string folder_;  // the run's own: the input pipe, the output file, the program
    std::string program_; // the program's file name there
    std::string title_;
    int input_ = -1;
    std::unique_ptr<BackgroundProcess> wine_;
};
