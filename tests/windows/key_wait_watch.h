#pragma once

// What the watched key wait tells the Wine tests: the closing wait of the
// Windows test programs built with VEXLAR_KEY_WAIT_WATCHED (the calculator
// vexlar-calc-watched.exe and the key-wait probe) writes lines to a file the
// test names, at the points the test cannot see from outside.

namespace key_wait_watch {

// Names the watch file, as a Windows path; without it the wait writes
// nothing and runs as the program's own.
inline constexpr const char* fileVariable = "VEXLAR_KEY_WAIT_WATCH";
// One character: the wait holds its discarding of earlier input until a key
// press that yields this character is in the console (typeAheadLimitMs at
// most), so that keys a test typed ahead are there to be discarded.
inline constexpr const char* typeAheadVariable = "VEXLAR_KEY_WAIT_TYPE_AHEAD";
inline constexpr unsigned typeAheadLimitMs = 30000;

// The lines of the file, in the order the wait writes them.
// Written as the program starts, before its main function: Wine has started
// it.
inline constexpr const char* started = "started";
// The named type-ahead was in the console when the wait discarded its input.
inline constexpr const char* typeAheadPending = "type-ahead pending";
// It was still not there after typeAheadLimitMs; the wait went on.
inline constexpr const char* typeAheadMissing = "type-ahead missing";
// Earlier input is discarded and raw mode is on: every key from now on
// reaches the wait.
inline constexpr const char* takesKeys = "takes keys";
// Followed by " <virtual-key code> <character code>", both decimal: the key
// press that ended the wait.
inline constexpr const char* endedBy = "ended by";

} // namespace key_wait_watch
