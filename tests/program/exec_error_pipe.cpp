/*
 * Makes the close-on-exec pipe, then in the test reads it until end of file or until a whole
 * ChildFailureReport has come. A whole report fails the set-up with its call, its subject when
 * there is one, and its error. A partial report fails it with a byte count. A wait that runs out
 * fails it with the waiting's own message.
 */
#include "program/exec_error_pipe.h"

#include "program/harness_io.h"
#include "support/set_up_failure.h"
#include "support/wait_until.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

ExecErrorPipe::ExecErrorPipe()
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        failSetUp("pipe2");
    readEnd_.reset(ends[0]);
    writeEnd_.reset(ends[1]);
}

void ExecErrorPipe::awaitExec(std::chrono::milliseconds limit)
{
    std::string received;
    bool ended = false;
    const auto reportOrEnd = [&] { return ended || received.size() >= sizeof(ChildFailureReport); };
    const waiting::Awaited came = waiting::waitUntil(
        std::chrono::steady_clock::now() + limit, "exec of the started program", reportOrEnd,
        [&](std::chrono::milliseconds left) { ended = !readAvailable(readEnd_.get(), received, left); });
    // Closed before any failure is thrown, so the read end is given up on every path.
    readEnd_.reset();
    if (received.size() >= sizeof(ChildFailureReport)) {
        ChildFailureReport report{};
        received.copy(reinterpret_cast<char*>(&report), sizeof report);
        // The last byte of each text field is forced to zero, so even a garbled report yields
        // terminated strings.
        report.call[sizeof report.call - 1] = '\0';
        report.subject[sizeof report.subject - 1] = '\0';
        const std::string subject = report.subject;
        failSetUp(std::string(report.call) + (subject.empty() ? "" : " " + subject), report.error);
    }
    if (!received.empty())
        failSetUpBecause("a child of the harness sent " + std::to_string(received.size()) +
                         " bytes of a set-up report");
    if (!came)
        failSetUpBecause(came.failure());
}
