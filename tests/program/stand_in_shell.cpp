#include "program/stand_in_shell.h"

#include "program/harness_io.h"
#include "program/stand_in_shell_protocol.h"
#include "support/set_up_failure.h"
#include "support/wait_until.h"

#include <cerrno>
#include <csignal>
#include <exception>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// How long the shell may take to name its job, to take a request, and to end
// once the test has closed its requests.
constexpr auto shellLimit = 10s;

} // namespace

StandInShell::StandInShell()
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        failSetUp("pipe2");
    // The pipe's ends are stored before `ends` is reused for the socket pair below.
    reports_.reset(ends[0]);
    reportsForShell_.reset(ends[1]);
    // A socket, so that a request to a shell that has gone is an error
    // (MSG_NOSIGNAL) and not the SIGPIPE that would end the test.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        failSetUp("socketpair");
    requests_.reset(ends[0]);
    requestsForShell_.reset(ends[1]);
}

StandInShell::~StandInShell()
{
    // Closing the requests first is the shell's cue to kill and reap its job and exit, so the wait
    // below need not run to its limit.
    requests_.reset();
    // There is nothing to wait for when no shell was adopted, or when reapEndedShell has already
    // reaped it.
    if (process_.id() <= 0 || shellEnded_)
        return;
    try {
        process_.waitForEnd(ChildProcess::Clock::now() + shellLimit);
    } catch (const std::exception&) {
        // The ChildProcess's own end of it follows.
    }
}

void StandInShell::runInChild(const Command& command, const IgnoredSignals& ignored, int entries,
                              const ChildSetUp& setUp)
{
    // In the child only the shell's ends stay open; runStandInShell never returns here.
    reports_.reset();
    requests_.reset();
    runStandInShell(command, ignored, reportsForShell_.get(), requestsForShell_.get(), entries, setUp);
}

void StandInShell::adopt(pid_t shell)
{
    process_ = ChildProcess(shell);
    reportsForShell_.reset();
    requestsForShell_.reset();
}

pid_t StandInShell::takeJobStart()
{
    if (!readableWithin(reports_.get(), shellLimit))
        failSetUpBecause("the stand-in shell named no job within " + std::to_string(shellLimit.count()) +
                         " s");
    if (!takeOneReport())
        failSetUpBecause("the stand-in shell " + reapEndedShell() + " before it named its job");
    if (job_ <= 0)
        failSetUpBecause("the stand-in shell's first report named no job");
    return job_;
}

bool StandInShell::takeReport(std::chrono::milliseconds limit)
{
    if (shellEnded_)
        failSetUpBecause("the stand-in shell has ended before the test was done with its job");
    if (!readableWithin(reports_.get(), limit))
        return false;
    if (!takeOneReport())
        failSetUpBecause("the stand-in shell " + reapEndedShell() + " before the test was done with its job");
    return true;
}

bool StandInShell::takeOneReport()
{
    JobReport report{};
    // A short read, including 0 once the shell has closed its end, counts as no report, and
    // callers then reap the shell and fail.
    const ssize_t got = read(reports_.get(), &report, sizeof report);
    if (got < 0)
        failSetUp("read (the stand-in shell's report)");
    if (got != sizeof report)
        return false;
    switch (report.kind) {
    case JobReport::started:
        job_ = report.value;
        break;
    case JobReport::stopped:
        stopSignal_ = report.value;
        break;
    case JobReport::continued:
        stopSignal_ = 0;
        break;
    case JobReport::ended:
        jobEnded_ = true;
        jobEnd_ = processEndFrom(report.value, report.status);
        break;
    case JobReport::requestTaken:
        requestTaken_ = true;
        requestError_ = report.value;
        break;
    }
    return true;
}

int StandInShell::ask(int kind, int signalNumber)
{
    const ShellRequest request{static_cast<ShellRequest::Kind>(kind), signalNumber};
    if (send(requests_.get(), &request, sizeof request, MSG_NOSIGNAL) != sizeof request)
        failSetUp("send (a request to the stand-in shell)");
    // Reset after the send, but reports are taken only inside the wait below, so the
    // acknowledgment cannot be consumed before the reset.
    requestTaken_ = false;
    // Each round takes at most one report, waiting only the time still left under the ten-second
    // limit.
    const waiting::Awaited taken = waiting::waitUntil(
        ChildProcess::Clock::now() + shellLimit, "request taken by the stand-in shell",
        [this] { return requestTaken_; }, [this](std::chrono::milliseconds left) { takeReport(left); });
    if (!taken)
        failSetUpBecause(taken.failure());
    return requestError_;
}

void StandInShell::continueJob(bool inForeground)
{
    const int error =
        ask(inForeground ? ShellRequest::continueInForeground : ShellRequest::continueInBackground);
    // A stop reported before the request is the one it ended.
    stopSignal_ = 0;
    // ESRCH means the job had already ended, whether the shell answered so or its kill found no
    // process; that is not a set-up failure.
    if (error != 0 && error != ESRCH)
        failSetUp("kill (the stand-in shell's SIGCONT to its job)", error);
}

bool StandInShell::signalJob(int signalNumber)
{
    // Once an ended report has been taken, nothing is sent to the shell.
    if (jobEnded_)
        return false;
    const int error = ask(ShellRequest::signalJob, signalNumber);
    if (error != 0 && error != ESRCH)
        failSetUp("kill (the stand-in shell's, signal " + std::to_string(signalNumber) + " to its job)",
                  error);
    return error == 0;
}

std::string StandInShell::reapEndedShell()
{
    // Reached after the report pipe hit its end; if the shell still runs after shellLimit, the
    // text reads "did not end in 10 s".
    const ProcessEnd end = process_.waitForEnd(ChildProcess::Clock::now() + shellLimit);
    shellEnded_ = true;
    return end.finished ? describe(end) : "did not end in " + std::to_string(shellLimit.count()) + " s";
}
