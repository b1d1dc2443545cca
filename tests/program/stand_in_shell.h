#pragma once

// The stand-in for a job-control shell that leads a terminal session's
// (program/terminal_session.h) and runs the program as its job, seen from
// the test: the job's start, stops, continues and end as the shell reports
// them, and what the test asks the shell to do with the job. Only the shell
// signals the job, which is its child: it holds the job unreaped until the
// object goes, so the job's process id names no other process meanwhile.

#include "program/child_process.h"
#include "program/child_set_up.h"
#include "program/command.h"
#include "program/process_end.h"
#include "program/unique_descriptor.h"

#include <chrono>
#include <string>
#include <sys/types.h>

class StandInShell {
public:
    // Makes the pipe of the shell's reports and the socket of the test's
    // requests, before the fork.
    StandInShell();
    // Closes the requests, on which the shell kills the job if it still
    // runs, reaps it and ends; reaps the shell, killed if it has not ended
    // within a time.
    ~StandInShell();
    StandInShell(const StandInShell&) = delete;
    StandInShell& operator=(const StandInShell&) = delete;

    // In the child that leads the session, its standard streams the
    // terminal: runs the shell, with `command` as its job, in the background
    // with standard input from `entries` when that is open
    // (program/stand_in_shell_protocol.h).
    [[noreturn]] void runInChild(const Command& command, const IgnoredSignals& ignored, int entries,
                                 const ChildSetUp& setUp);
    // In the test, once the shell runs as the process `shell`.
    void adopt(pid_t shell);

    // Takes the shell's first report, which names its job; fails the set-up
    // when the shell has ended first or named none in time.
    pid_t takeJobStart();
    // Takes the next report of the job's state, waiting up to `limit`; false
    // when none came. Fails the set-up when the shell has ended.
    bool takeReport(std::chrono::milliseconds limit);
    // The descriptor the reports come on, to wait for one beside others.
    int reports() const { return reports_.get(); }

    // True once the job has ended; jobEnd() says how.
    bool jobEnded() const { return jobEnded_; }
    const ProcessEnd& jobEnd() const { return jobEnd_; }
    // The signal that stopped the job, while it is stopped; else 0.
    int stopSignal() const { return stopSignal_; }

    // Has the shell continue the stopped job in the foreground (`fg`) or in
    // the background (`bg`); returns once the shell has done it.
    void continueJob(bool inForeground);
    // Has the shell send `signalNumber` to the job, unless the job has
    // ended; true when it was sent.
    bool signalJob(int signalNumber);

private:
    // Sends a request and takes the reports up to its being taken; the errno
    // of the shell's call for it, or 0.
    int ask(int kind, int signalNumber = 0);
    // Takes one report that has come; false at the shell's end of them.
    bool takeOneReport();
    // Reaps the shell, which has closed its end of the reports, and says how
    // it ended.
    std::string reapEndedShell();

    UniqueDescriptor reports_; // from the shell
    UniqueDescriptor reportsForShell_;
    UniqueDescriptor requests_; // to the shell
    UniqueDescriptor requestsForShell_;
    ChildProcess process_;
    bool shellEnded_ = false;
    bool requestTaken_ = false; // by the last report
    int requestError_ = 0;
    pid_t job_ = -1;
    bool jobEnded_ = false;
    ProcessEnd jobEnd_;
    int stopSignal_ = 0;
};
