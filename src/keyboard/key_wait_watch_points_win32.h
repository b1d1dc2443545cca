#pragma once

// The points of the Windows closing wait (key_wait_win32.cpp) that a test
// build watches. In the program they are empty and inline away; the watched
// build of the wait, a library of the tests compiled with
// VEXLAR_KEY_WAIT_WATCHED, declares them instead and defines them. The wait
// calls them the same way in both builds, so what the wait does cannot
// differ between them.

#include "keyboard/key_event.h"

namespace vexlar::key_wait_watch_points {

#ifdef VEXLAR_KEY_WAIT_WATCHED

// In raw mode, just before the wait discards the console's pending input
// from `device` (the console keyboard's HANDLE).
void aboutToDiscard(void* device);
// Once the pending input is discarded, before the first read.
void takesKeys();
// With the input event that ends the wait.
void endedBy(const ConsoleInputEvent& event);

#else

inline void aboutToDiscard(void* /*device*/) {}
inline void takesKeys() {}
inline void endedBy(const ConsoleInputEvent& /*event*/) {}

#endif

} // namespace vexlar::key_wait_watch_points
