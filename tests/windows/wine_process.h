#pragma once

// Running the cross-built Windows programs under Wine, with the commands
// that program_process.h starts.

#include "program/program_process.h"

#include <chrono>
#include <string>
#include <vector>

// Runs the Windows program `exe` under Wine, in the tests' own Wine prefix
// and with Wine's debugging output off, and with the NAME=value words of
// `environment` in its environment.
Command wineCommand(const std::string& exe, const std::vector<std::string>& environment = {});

// The cross-built calculator, vexlar-calc.exe.
std::string windowsCalculator();

// The calculator built with the watched key wait (key_wait_watch.h),
// vexlar-calc-watched.exe: the program's own sources but for that.
std::string windowsWatchedCalculator();

// The cross-built key-wait probe (key_wait_probe.h): the closing wait alone.
std::string windowsKeyWaitProbe();

// The console driver (console_driver.h), which runs a program in a console
// it drives.
std::string windowsConsoleDriver();

// The launcher of tools/windows-launch.cpp, which starts a program with no
// console (--no-console) or on a console of its own with no window
// (--hidden-console).
std::string windowsLaunch();

// How long Wine may take to start a program on a busy machine: a program that
// has not begun to run by then was not started, which fails the test's
// set-up with wineDidNotStart() rather than blaming the program.
inline constexpr std::chrono::seconds wineStartLimit{90};

// The set-up failure's text for `what` (a program) that Wine did not start
// within `limit`.
std::string wineDidNotStart(const std::string& what, std::chrono::milliseconds limit);

// `linuxPath` as Wine's Windows programs name it: through drive Z:, the root
// of the Linux tree.
std::string windowsPath(const std::string& linuxPath);

// True when every LF of `text` is the second byte of a CR LF and no CR
// stands alone: Windows line ends throughout.
bool allLineEndsAreCrLf(const std::string& text);

// The characters that Wine's console has left on a screen, row by row, less
// every blank: a line that Wine redraws from its start (carriage return, the
// line again) overwrites what it showed. Wine draws blanks as cursor moves
// and wraps long lines where it likes, so only these characters and their
// order can be compared.
std::string visibleCharacters(const std::string& screen);
