#pragma once

// What the console driver, a Windows test program (console_driver.cpp),
// takes and tells: `console_driver.exe SCENARIO PROGRAM` starts PROGRAM on
// its own console, gives it the worked example's entries, waits until its
// closing wait takes keys, acts as SCENARIO says, and once the program has
// ended, with the console's input mode as it found it, writes the program's
// exit code and exits with status 0. When anything else happens, a console
// call of its own that fails included, it writes a line beginning with
// `failed` and exits with status 1.

namespace console_driver {

// A key typed right after the entries, in the console's input when the wait
// begins, then one key pressed: only that key ends the wait.
inline constexpr const char* typedAheadThenKey = "typed-ahead-then-key";
// Input events that are no key press (a key's release, a mouse wheel's turn,
// a focus change, a resized window), then one key pressed: only that key
// ends the wait.
inline constexpr const char* noPressesThenKey = "no-presses-then-key";
// A Ctrl+C event sent to every process on the console, as another program
// may: it ends the program as the system ends any process that leaves the
// event to it, which a reference process on the same console shows. (Wine 8
// sends no Ctrl+Break event: GenerateConsoleCtrlEvent fails with
// ERROR_INVALID_HANDLE.)
inline constexpr const char* ctrlC = "ctrl-c";
// Not a scenario: the reference process of ctrlC, the driver itself started
// with this word, which waits with the system's own Ctrl+C handling.
inline constexpr const char* referenceForCtrlC = "reference-for-ctrl-c";

// The key typed ahead, and the key pressed once the wait takes keys.
inline constexpr char typedAhead = 'z';
inline constexpr char endingKey = 'k';

// The driver's first line, as soon as it runs: Wine has started it.
inline constexpr const char* started = "console driver started";
// Begins the line that says what went wrong.
inline constexpr const char* failed = "console driver failed: ";
// Followed by the program's exit code, in decimal, once all went well.
inline constexpr const char* endedWithStatus = "the program ended with status ";
// With ctrlC, followed by the reference process's exit code, in decimal.
inline constexpr const char* referenceEndedWithStatus = "the reference ended with status ";

} // namespace console_driver
