#pragma once

// What the key-wait probe, a Windows test program, tells the test that runs
// it: a line on the screen and its exit status.

namespace key_wait_probe {

// Written on a line of its own once the closing wait has returned.
inline constexpr const char* waitEnded = "The wait has ended";

// The console's input mode after the wait is the one it found.
inline constexpr int modeRestored = 0;
// The console's input mode after the wait differs from the one it found.
inline constexpr int modeChanged = 1;
// There was no console whose mode could be read.
inline constexpr int noConsole = 2;

} // namespace key_wait_probe
