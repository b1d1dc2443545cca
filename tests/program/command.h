#pragma once

// The commands that the harness starts: the calculator under test, or any
// program, and the signals it finds ignored.

#include <string>
#include <vector>

// A program and its arguments, as exec takes them.
using Command = std::vector<std::string>;

// `program` run directly, or under the command whose blank-separated words
// the environment variable VEXLAR_PROGRAM_RUNNER holds (valgrind and its
// options, say, or an emulator for a program built for another processor).
Command programCommand(const std::string& program);

// The calculator under test, under the runner as in programCommand(): the
// program that this build made, or in its place the command whose
// blank-separated words the environment variable VEXLAR_PROGRAM holds (an
// emulator and a program built for another processor, say).
Command calculatorCommand();

// Signals that a started program finds ignored, as under nohup; it finds
// every other signal that ends a program (hang-up, interrupt, quit,
// termination, broken pipe) at its default action, whatever the test's own.
using IgnoredSignals = std::vector<int>;
