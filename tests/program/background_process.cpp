/*
 * Starts a command in a session of its own, with standard input and standard error on /dev/null
 * and standard output in a pipe, and lets the test read that output, poll the command, signal it
 * or wait for it. The constructor forks, runs the child's set-up through the ChildSetUp that the
 * exec-error pipe gives it, and returns only after setUp.awaitExec(). readLine keeps everything
 * read so far in unread_ and hands out one line per call. process_ holds the process id that
 * running, sendSignal and waitForEnd go through.
 */
#include "program/background_process.h"

#include "program/exec_error_pipe.h"
#include "program/harness_io.h"
#include "support/awaited_assertion.h"
#include "support/set_up_failure.h"
#include "support/wait_until.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

BackgroundProcess::BackgroundProcess(const Command& command)
{
    int pipeEnds[2];
    // Close-on-exec keeps both ends out of the program and out of other children; only the dup2
    // copy on standard output survives the exec.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        failSetUp("pipe2");
    output_.reset(pipeEnds[0]);
    UniqueDescriptor childOutput(pipeEnds[1]);
    ExecErrorPipe setUp;
    // Taken before fork so the child can compare its parent against it.
    const pid_t test = getpid();
    const pid_t started = fork();
    if (started < 0)
        failSetUp("fork");
    if (started == 0) {
        const ChildSetUp child = setUp.inChild();
        child.check(setsid(), "setsid"); // a new session has no controlling terminal
        // Outside the test's process group, so a test killed at its time-out
        // would leave the program running: end it with the test.
        child.check(prctl(PR_SET_PDEATHSIG, SIGTERM), "prctl (PR_SET_PDEATHSIG)");
        // If the test died before prctl took effect, no SIGTERM would ever come, so the child ends
        // here instead of running unowned.
        if (getppid() != test)
            _exit(127);
        child.placeAs(child.check(open("/dev/null", O_RDONLY), "open /dev/null"), STDIN_FILENO);
        child.check(dup2(childOutput.get(), STDOUT_FILENO), "dup2 (standard output)");
        child.placeAs(child.check(open("/dev/null", O_WRONLY), "open /dev/null"), STDERR_FILENO);
        child.exec(command);
    }
    // Set before awaitExec so that, should awaitExec throw, the destroyed member still kills and
    // reaps the child.
    process_ = ChildProcess(started);
    setUp.closeWriteEnd();
    // Only the child now holds the write end, so a read sees end of file once the program closes
    // its output.
    childOutput.reset();
    setUp.awaitExec();
}

::testing::AssertionResult BackgroundProcess::readLine(std::string& line, std::chrono::milliseconds limit)
{
    bool ended = false;
    // ended turns a wait that would time out into an immediate failure once the reader finds end
    // of file.
    const auto whole = [this, &ended] {
        if (unread_.find('\n') != std::string::npos)
            return waiting::Look::holds();
        return ended ? waiting::Look::never("the output has ended") : waiting::Look::notYet();
    };
    const waiting::Awaited came =
        waiting::waitUntil(std::chrono::steady_clock::now() + limit, "whole line of output", whole,
                           [this, &ended](std::chrono::milliseconds left) {
                               ended = !readAvailable(output_.get(), unread_, left);
                           });
    if (!came)
        return asAssertion(came);
    const std::size_t lineEnd = unread_.find('\n');
    line = unread_.substr(0, lineEnd);
    // Also drops the newline: from "ab\ncd", line is "ab" and "cd" stays buffered.
    unread_.erase(0, lineEnd + 1);
    return ::testing::AssertionSuccess();
}

bool BackgroundProcess::running()
{
    return process_.running();
}

ProcessEnd BackgroundProcess::waitForEnd(std::chrono::milliseconds limit)
{
    return process_.waitForEnd(std::chrono::steady_clock::now() + limit);
}

void BackgroundProcess::sendSignal(int signalNumber)
{
    process_.signal(signalNumber);
}
