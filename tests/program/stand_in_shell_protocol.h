#pragma once

// What the stand-in shell (program/stand_in_shell.h) and the test tell each
// other, each message written in one piece, and the shell's own code, which
// runs in the child that leads the terminal's session.

#include "program/child_set_up.h"
#include "program/command.h"

// From the shell, in the order things happened.
struct JobReport {
    enum Kind : int {
        started,      // value: the job's process id; always the first
        stopped,      // value: the signal that stopped it; the shell holds the terminal again
        continued,    // it runs again
        ended,        // value, status: waitid's si_code and si_status; it is left unreaped
        requestTaken, // value: 0, or the errno of the request's call (ESRCH: the job had ended)
    };
    Kind kind;
    int value;
    int status;
};

// From the test.
struct ShellRequest {
    enum Kind : int {
        continueInForeground, // `fg`: the terminal to the job (a background job's cooked mode first), SIGCONT
        continueInBackground, // `bg`: SIGCONT alone
        signalJob,            // signal: sent to the job
    };
    Kind kind;
    int signal;
};

// The name by which the shell's fork for its job fails
// (program/injected_child_failure.h).
constexpr const char* standInShellForkCall = "fork (the stand-in shell's, for its job)";

// In the child that leads the terminal's session, its standard streams the
// terminal: a job-control shell reduced to what the tests need. It runs
// `command` as its job in a process group of its own: in the foreground, or
// in the background with standard input from `entries` when that is open.
// Its own set-up and the job's, up to the job's exec, report a failure
// through `setUp`; then it writes a JobReport to `reports` for the job's
// start and each change of its state, takes the terminal back whenever the
// job stops, and does what `requests` ask, reporting each as taken. It
// never reaps its job while the test may still ask for it: only once the
// test closes `requests` does it kill the job if it still runs, reap it,
// and end. With a background job it keeps its prompt mode on the terminal
// while the job runs there or is stopped, and its cooked mode while the job
// runs in the foreground.
[[noreturn]] void runStandInShell(const Command& command, const IgnoredSignals& ignored, int reports,
                                  int requests, int entries, const ChildSetUp& setUp);
