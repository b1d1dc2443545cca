/*
 * Owns one forked process id. running() polls it without reaping it and records how it ended, and
 * signal, waitForEnd and reap all use that poll. Within this file, reap() is the only caller of
 * waitpid, so an ended child stays a zombie until the object is destroyed or reassigned, and its
 * id cannot pass to another process while signals are still sent through it. Moves leave -1 in the
 * source so that only one object reaps. waitForEnd and reap fall back on SIGKILL and then poll
 * every 2 ms for up to killLimit.
 */
#include "program/child_process.h"

#include "support/set_up_failure.h"
#include "support/wait_until.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <system_error>
#include <sys/wait.h>
#include <utility>

using namespace std::chrono_literals;

namespace {

// How long a process killed with SIGKILL may take to end.
constexpr auto killLimit = 10s;

} // namespace

ChildProcess::~ChildProcess()
{
    reap();
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : id_(std::exchange(other.id_, -1)), ended_(other.ended_), end_(other.end_)
{
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept
{
    if (this != &other) {
        // The held process is reaped before it is replaced, so it is not lost unreaped.
        reap();
        id_ = std::exchange(other.id_, -1);
        ended_ = other.ended_;
        end_ = other.end_;
    }
    return *this;
}

bool ChildProcess::running()
{
    if (id_ <= 0 || ended_)
        return false;
    // WNOWAIT leaves an ended child a zombie, which keeps its process id.
    siginfo_t info{};
    // WNOHANG returns at once; for a running child it fills in nothing, which is why info starts
    // zeroed. EINTR is retried.
    while (waitid(P_PID, static_cast<id_t>(id_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        if (errno != EINTR)
            failSetUp("waitid (for a process of the test, id " + std::to_string(id_) + ")", errno);
    }
    if (info.si_pid == 0)
        return true;
    end_ = processEndFrom(info.si_code, info.si_status);
    ended_ = true;
    return false;
}

void ChildProcess::signal(int signalNumber)
{
    if (id_ <= 0)
        failSetUpBecause("no process of the test to signal");
    // After running() reports an end, no kill is sent to the ended child.
    if (running() && kill(id_, signalNumber) != 0)
        failSetUp("kill", errno);
}

ProcessEnd ChildProcess::waitForEnd(Clock::time_point deadline)
{
    if (waiting::waitUntil(
            deadline, "end of the process", [this] { return !running(); }, 2ms))
        return end_;
    // Reached only when the deadline passed with the program still running.
    signal(SIGKILL);
    const waiting::Awaited killed = waiting::waitUntil(
        Clock::now() + killLimit, "end of the killed process", [this] { return !running(); }, 2ms);
    if (!killed)
        failSetUpBecause(killed.failure());
    // A default ProcessEnd, not end_, so the program's end is not reported as the SIGKILL that the
    // harness sent itself.
    return ProcessEnd{};
}

void ChildProcess::reap() noexcept
{
    if (id_ <= 0)
        return;
    try {
        if (running())
            kill(id_, SIGKILL);
        const waiting::Awaited killed = waiting::waitUntil(
            Clock::now() + killLimit, "end of the killed process", [this] { return !running(); }, 2ms);
        // waitpid runs only once the poll has seen the end, so it cannot block.
        if (killed)
            waitpid(id_, nullptr, 0);
        else
            std::fprintf(stderr, "harness: process %d left running: %s\n", static_cast<int>(id_),
                         killed.failure().c_str());
    } catch (const std::system_error& failure) {
        // ECHILD: reaped unseen already (SIGCHLD ignored), which the poll
        // that found it has reported.
        if (failure.code().value() != ECHILD)
            std::fprintf(stderr, "harness: process %d: %s\n", static_cast<int>(id_), failure.what());
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "harness: process %d: %s\n", static_cast<int>(id_), failure.what());
    }
    // A second reap, from the destructor after a move-assignment, then does nothing.
    id_ = -1;
}
