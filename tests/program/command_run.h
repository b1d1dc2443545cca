#pragma once

// Running a command to its end with no terminal at all: its standard input
// a file or an unusual descriptor, its standard output a pipe the test reads
// or somewhere it cannot go. A call that fails while the run is set up
// (a pipe, fork, a temporary file, a call in the child before its exec)
// throws std::system_error naming the call and its error
// (support/set_up_failure.h), which fails the test at once.

#include "program/command.h"
#include "program/process_end.h"

#include <chrono>
#include <string>

// The standard output of one finished run of a command (the calculator or
// any tool) and how it ended.
struct CommandRun {
    std::string output;
    ProcessEnd end;
};

// True when a run ended by itself with status 0.
inline bool succeeded(const CommandRun& run)
{
    return run.end.finished && run.end.exited && run.end.exitStatus == 0;
}

// What an unattended program's standard input is.
enum class EntriesFrom {
    file,                     // a file holding the input
    tricklingPipe,            // a pipe that delivers the input one byte at a time, with pauses
    nonBlockingTricklingPipe, // the same, its reading end set non-blocking, as another
                              // program may leave a shared descriptor
    closed,                   // no descriptor 0 at all; the input goes unused
    directory,                // a directory, which reading fails on; the input goes unused
    devNull,                  // /dev/null, empty; the input goes unused
};

// What an unattended program's standard output is.
enum class OutputTo {
    pipe,                // a pipe that the test reads as it comes
    fullPipe,            // a pipe already full when the program starts, read only after a pause
    nonBlockingFullPipe, // the same, its writing end set non-blocking
    closed,              // no descriptor 1 at all
    devFull,             // /dev/full, on which every write fails for want of space
    brokenPipe,          // a pipe whose reading end nobody holds
};

// How an unattended program is connected; by default, as a file redirection
// and a pipe to the test.
struct Plumbing {
    EntriesFrom entries = EntriesFrom::file;
    OutputTo output = OutputTo::pipe;
    IgnoredSignals ignored;
};

// Runs `command` in a session of its own (no controlling terminal), with
// `input` as its standard input's contents, and collects its standard output
// (nothing, unless that is a pipe the test can read). Kills it if it has not
// ended within `limit`.
CommandRun runWithoutTerminal(const std::string& input, const Command& command,
                              std::chrono::milliseconds limit = std::chrono::seconds(10),
                              const Plumbing& plumbing = {});
