#include "program/stand_in_shell_protocol.h"

#include "program/injected_child_failure.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The mode of a shell's line editor at its prompt: no echo, no line
// assembly.
termios promptModeFrom(const termios& cooked)
{
    termios prompt = cooked;
    prompt.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
    return prompt;
}

// The shell and its job, once the job runs.
class Shell {
public:
    Shell(pid_t job, bool background, const termios& cooked, const termios& prompt, int reports, int requests)
        : job_(job), background_(background), cooked_(cooked), prompt_(prompt), reports_(reports),
          requests_(requests)
    {
    }

    [[noreturn]] void run()
    {
        report({JobReport::started, job_, 0});
        for (;;) {
            // Until the job has ended, its state is looked at every few
            // milliseconds between requests.
            pollfd watch{requests_, POLLIN, 0};
            if (poll(&watch, 1, ended_ ? -1 : 5) > 0)
                takeRequest();
            if (!ended_)
                lookAtTheJob();
        }
    }

private:
    void takeRequest()
    {
        ShellRequest request{};
        if (read(requests_, &request, sizeof request) != sizeof request)
            end(); // the test is done with the job
        report({JobReport::requestTaken, ended_ ? ESRCH : carryOut(request), 0});
    }

    // Does what `request` asks of the job, which has not ended; the errno of
    // its call, or 0.
    int carryOut(const ShellRequest& request)
    {
        int done = 0;
        switch (request.kind) {
        case ShellRequest::continueInForeground:
            if (background_)
                tcsetattr(STDIN_FILENO, TCSANOW, &cooked_);
            tcsetpgrp(STDIN_FILENO, job_);
            done = kill(-job_, SIGCONT);
            break;
        case ShellRequest::continueInBackground:
            done = kill(-job_, SIGCONT);
            break;
        case ShellRequest::signalJob:
            done = kill(job_, request.signal);
            break;
        }
        return done == 0 ? 0 : errno;
    }

    // Reports the job's end, left unreaped (WNOWAIT), or a stop or continue.
    void lookAtTheJob()
    {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(job_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == job_) {
            ended_ = true;
            report({JobReport::ended, info.si_code, info.si_status});
            return;
        }
        info = {};
        if (waitid(P_PID, static_cast<id_t>(job_), &info, WSTOPPED | WCONTINUED | WNOHANG) != 0 ||
            info.si_pid != job_)
            return;
        if (info.si_code == CLD_CONTINUED) {
            report({JobReport::continued, 0, 0});
            return;
        }
        tcsetpgrp(STDIN_FILENO, getpgrp());
        if (background_)
            tcsetattr(STDIN_FILENO, TCSANOW, &prompt_);
        report({JobReport::stopped, info.si_status, 0});
    }

    void report(const JobReport& what)
    {
        if (write(reports_, &what, sizeof what) != sizeof what)
            end(); // the test has gone
    }

    // Kills the job if it still runs, reaps it, and ends.
    [[noreturn]] void end()
    {
        if (!ended_)
            kill(job_, SIGKILL);
        waitpid(job_, nullptr, 0);
        _exit(0);
    }

    const pid_t job_;
    const bool background_;
    const termios cooked_;
    const termios prompt_;
    const int reports_;
    const int requests_;
    bool ended_ = false;
};

} // namespace

void runStandInShell(const Command& command, const IgnoredSignals& ignored, int reports, int requests,
                     int entries, const ChildSetUp& setUp)
{
    const bool background = entries >= 0;
    // The shell waits for its job whatever the test's own SIGCHLD.
    std::signal(SIGCHLD, SIG_DFL);
    termios cooked{};
    setUp.check(tcgetattr(STDIN_FILENO, &cooked), "tcgetattr (the stand-in shell)");
    const termios prompt = promptModeFrom(cooked);
    // Giving the terminal away and taking it back from the background would
    // otherwise stop the shell, and the job before its exec.
    std::signal(SIGTTOU, SIG_IGN);
    if (background)
        setUp.check(tcsetattr(STDIN_FILENO, TCSANOW, &prompt),
                    "tcsetattr (the stand-in shell's prompt mode)");
    const pid_t job = InjectedChildFailure::failsNow(standInShellForkCall) ? -1 : fork();
    if (job < 0)
        setUp.fail(standInShellForkCall, errno);
    if (job == 0) {
        close(reports);
        close(requests);
        setUp.check(setpgid(0, 0), "setpgid (the stand-in shell's job)");
        if (background)
            setUp.placeAs(entries, STDIN_FILENO);
        else
            setUp.check(tcsetpgrp(STDIN_FILENO, getpid()), "tcsetpgrp (the stand-in shell's job)");
        setUp.exec(command, ignored);
    }
    // A failure of the shell's own from here on ends the job it started.
    const auto failWithTheJob = [&](const char* call) {
        const int error = errno;
        kill(job, SIGKILL);
        waitpid(job, nullptr, 0);
        setUp.fail(call, error);
    };
    // In both processes, whichever runs first; once the job has made its own
    // group and gone on to its exec, this one fails with EACCES.
    if ((setpgid(job, job) != 0 && errno != EACCES) ||
        InjectedChildFailure::failsNow("setpgid (the stand-in shell, for its job)"))
        failWithTheJob("setpgid (the stand-in shell, for its job)");
    if (background)
        close(entries);
    else if (tcsetpgrp(STDIN_FILENO, job) != 0 ||
             InjectedChildFailure::failsNow("tcsetpgrp (the stand-in shell, for its job)"))
        failWithTheJob("tcsetpgrp (the stand-in shell, for its job)");
    setUp.closeReportEnd();
    // A terminal that hangs up ends the job; the shell stays to report it.
    std::signal(SIGHUP, SIG_IGN);
    Shell(job, background, cooked, prompt, reports, requests).run();
}
