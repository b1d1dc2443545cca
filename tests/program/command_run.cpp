#include "program/command_run.h"

#include "program/child_process.h"
#include "program/exec_error_pipe.h"
#include "program/harness_io.h"
#include "program/process_activity.h"
#include "program/unique_descriptor.h"
#include "support/set_up_failure.h"
#include "support/wait_until.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// `fd`, or the set-up's failure of `call` when it is -1.
int opened(int fd, const char* call)
{
    if (fd < 0)
        failSetUp(call);
    return fd;
}

// The descriptor the child's standard input is made from, and for a
// trickling pipe the end the feeder writes to; none for a closed one.
struct EntriesEnds {
    UniqueDescriptor forChild;
    UniqueDescriptor forFeeder;
};

EntriesEnds openEntries(const std::string& input, EntriesFrom from)
{
    EntriesEnds ends;
    switch (from) {
    case EntriesFrom::file:
        ends.forChild.reset(fileWith(input));
        break;
    case EntriesFrom::tricklingPipe:
    case EntriesFrom::nonBlockingTricklingPipe: {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            failSetUp("pipe");
        ends.forChild.reset(pipeEnds[0]);
        ends.forFeeder.reset(pipeEnds[1]);
        if (from == EntriesFrom::nonBlockingTricklingPipe &&
            fcntl(pipeEnds[0], F_SETFL, fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK) != 0)
            failSetUp("fcntl");
        break;
    }
    case EntriesFrom::closed:
        break;
    case EntriesFrom::directory:
        ends.forChild.reset(opened(open("/", O_RDONLY | O_DIRECTORY), "open /"));
        break;
    case EntriesFrom::devNull:
        ends.forChild.reset(opened(open("/dev/null", O_RDONLY), "open /dev/null"));
        break;
    }
    return ends;
}

// The descriptor the child's standard output is made from, and the end the
// test reads, if any; none for a closed one.
struct OutputEnds {
    UniqueDescriptor forChild;
    UniqueDescriptor forTest;
    std::size_t filler = 0; // bytes already in the pipe before the child writes
};

// Fills the pipe that `writeEnd` writes to until it takes no more; returns
// how many bytes that took.
std::size_t fillPipe(int writeEnd)
{
    const int flags = fcntl(writeEnd, F_GETFL);
    fcntl(writeEnd, F_SETFL, flags | O_NONBLOCK);
    const std::string block(4096, '#');
    std::size_t filled = 0;
    for (;;) {
        const ssize_t wrote = write(writeEnd, block.data(), block.size());
        if (wrote <= 0)
            break;
        filled += static_cast<std::size_t>(wrote);
    }
    fcntl(writeEnd, F_SETFL, flags);
    return filled;
}

OutputEnds openOutput(OutputTo to)
{
    OutputEnds ends;
    int pipeEnds[2];
    switch (to) {
    case OutputTo::pipe:
    case OutputTo::fullPipe:
    case OutputTo::nonBlockingFullPipe:
    case OutputTo::brokenPipe:
        if (pipe(pipeEnds) != 0)
            failSetUp("pipe");
        ends.forChild.reset(pipeEnds[1]);
        ends.forTest.reset(pipeEnds[0]);
        if (to == OutputTo::fullPipe || to == OutputTo::nonBlockingFullPipe)
            ends.filler = fillPipe(pipeEnds[1]);
        if (to == OutputTo::nonBlockingFullPipe)
            fcntl(pipeEnds[1], F_SETFL, fcntl(pipeEnds[1], F_GETFL) | O_NONBLOCK);
        if (to == OutputTo::brokenPipe)
            ends.forTest.reset();
        break;
    case OutputTo::closed:
        break;
    case OutputTo::devFull:
        ends.forChild.reset(opened(open("/dev/full", O_WRONLY), "open /dev/full"));
        break;
    }
    return ends;
}

// Writes `input` to `fd` one byte at a time with a pause after each, in a
// process of its own that holds no other descriptor of the run (`unused`),
// then ends; returns that process.
ChildProcess startFeeder(const std::string& input, int fd, int unused)
{
    const pid_t feeder = fork();
    if (feeder < 0)
        failSetUp("fork (the input's feeder)");
    if (feeder == 0) {
        if (unused >= 0)
            close(unused);
        std::signal(SIGPIPE, SIG_DFL); // a program that stops reading ends the feeder
        for (const char byte : input) {
            if (write(fd, &byte, 1) != 1)
                break;
            usleep(5000);
        }
        _exit(0);
    }
    return ChildProcess(feeder);
}

} // namespace

CommandRun runWithoutTerminal(const std::string& input, const Command& command,
                              std::chrono::milliseconds limit, const Plumbing& plumbing)
{
    CommandRun run;
    EntriesEnds entries = openEntries(input, plumbing.entries);
    OutputEnds output = openOutput(plumbing.output);
    ExecErrorPipe setUp;
    const pid_t started = fork();
    if (started < 0)
        failSetUp("fork");
    if (started == 0) {
        const ChildSetUp child = setUp.inChild();
        child.check(setsid(), "setsid"); // a new session has no controlling terminal
        entries.forFeeder.reset();
        output.forTest.reset();
        child.placeAs(entries.forChild.release(), STDIN_FILENO);
        child.placeAs(output.forChild.release(), STDOUT_FILENO);
        child.exec(command, plumbing.ignored);
    }
    ChildProcess program(started);
    setUp.closeWriteEnd();
    entries.forChild.reset();
    output.forChild.reset();
    setUp.awaitExec();
    ChildProcess feeder;
    if (entries.forFeeder.get() >= 0) {
        feeder = startFeeder(input, entries.forFeeder.get(), output.forTest.get());
        entries.forFeeder.reset();
    }

    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The program is held up in its first write until the test reads: read
    // only once it waits there (or has ended, or the time is up: then its
    // end says so).
    if (output.filler > 0)
        waitUntilAsleep(program.id(), deadline);
    if (output.forTest.get() >= 0) {
        bool ended = false;
        waiting::waitUntil(
            deadline, "end of the program's output", [&ended] { return ended; },
            [&](std::chrono::milliseconds left) {
                ended = !readAvailable(output.forTest.get(), run.output, left);
            });
    }
    output.forTest.reset();
    run.output.erase(0, std::min(output.filler, run.output.size()));
    run.end = program.waitForEnd(deadline);
    return run;
}
