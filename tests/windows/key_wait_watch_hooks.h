#pragma once

// The points of the closing wait (src/keyboard/key_wait_win32.cpp) that a
// test build watches: compiled in only with VEXLAR_KEY_WAIT_WATCHED, defined
// in key_wait_watch_hooks_win32.cpp, and reported as key_wait_watch.h says.

#include "keyboard/key_event.h"

// Called in raw mode just before the wait discards the console's pending
// input from `device` (the console keyboard's HANDLE); holds until the
// type-ahead the test named is there.
void keyWaitAboutToDiscard(void* device);
// Called once the pending input is discarded, before the first read.
void keyWaitTakesKeys();
// Called with the input event that ends the wait.
void keyWaitEndedBy(const vexlar::ConsoleInputEvent& event);
