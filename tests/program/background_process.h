#pragma once

// A program running in a session of its own, with no terminal, while the
// test goes on (a virtual display's server, say). A call that fails while it
// is started throws std::system_error naming the call and its error
// (support/set_up_failure.h).

#include "program/child_process.h"
#include "program/command.h"
#include "program/unique_descriptor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

// Standard input from /dev/null, standard output into a pipe that the test
// may read, standard error to /dev/null. Killed if it still runs when the
// object goes, and ended with the test should the test be killed.
class BackgroundProcess {
public:
    explicit BackgroundProcess(const Command& command);
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    // Reads standard output up to the next line end, which `line` is
    // without; a failure that says why when no whole line came within
    // `limit`.
    ::testing::AssertionResult readLine(std::string& line, std::chrono::milliseconds limit);
    // True while the program is still running.
    bool running();
    // Waits for the program to end; kills it after `limit`.
    ProcessEnd waitForEnd(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Sends `signalNumber` to the program, unless it has ended.
    void sendSignal(int signalNumber);

private:
    UniqueDescriptor output_;
    ChildProcess process_;
    std::string unread_;
};
