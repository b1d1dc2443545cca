#pragma once

// One process that the harness forked, held until the object goes: it is
// reaped only then, so its process id names it and no other process for as
// long as the object lives (once ended, it waits as a zombie), and a signal
// sent through it can reach no one else.

#include "program/process_end.h"

#include <chrono>
#include <sys/types.h>

class ChildProcess {
public:
    using Clock = std::chrono::steady_clock;

    // No process.
    ChildProcess() = default;
    // `process`, a child of this process that nothing has waited for yet.
    explicit ChildProcess(pid_t process) : id_(process) {}
    // Kills the process if it still runs, then reaps it.
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Its process id; -1 for none.
    pid_t id() const { return id_; }
    // The one poll of a child in the harness: true while it runs; once it
    // has ended, false, and end() says how. A failed waitid() (the child
    // reaped unseen, as with SIGCHLD ignored) fails the set-up.
    bool running();
    // How it ended, once running() has said it has.
    const ProcessEnd& end() const { return end_; }
    // Sends it `signalNumber`, unless it has ended.
    void signal(int signalNumber);
    // Waits until it has ended, or kills it at `deadline` (finished is then
    // false); says how it ended.
    ProcessEnd waitForEnd(Clock::time_point deadline);

private:
    // Kills and reaps it, waiting a bounded time for the kill to take.
    void reap() noexcept;

    pid_t id_ = -1;
    bool ended_ = false;
    ProcessEnd end_;
};
