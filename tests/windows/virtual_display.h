#pragma once

// A virtual X display for the tests that run the Windows program in Wine's
// window console, and the keys pressed on it.

#include "program/program_process.h"

#include <chrono>
#include <string>

// A display of Xvfb's, on the first display number that is free, for as
// long as the object lives.
class VirtualDisplay {
public:
    // Starts the server and waits until it takes clients; ready() tells
    // whether it did.
    VirtualDisplay();
    // Stops the server.
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // True once the server takes clients.
    bool ready() const { return !name_.empty(); }
    // `command` with DISPLAY set to this display.
    Command on(const Command& command) const;

    // The id of the window titled `title`; empty when none shows within
    // `limit`.
    std::string findWindow(const std::string& title, std::chrono::milliseconds limit) const;
    // Every named window on the display, one a line: its id, whether it is
    // mapped, its title; for the output of a test that found no window.
    std::string describeWindows() const;
    // Gives `window` the keyboard focus.
    bool focus(const std::string& window) const;
    // Presses and releases `key` (xdotool's name of it, or of a chord such as
    // "ctrl+c") on the keyboard, for the window that has the focus.
    bool press(const std::string& key) const;

private:
    BackgroundProcess server_;
    std::string name_; // ":N", the value for DISPLAY
};
