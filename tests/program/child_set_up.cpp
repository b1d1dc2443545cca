/*
 * Runs in the forked child. Every set-up call passes through check(), and the first failure, real
 * or injected, becomes a fixed-size ChildFailureReport that is written to the report pipe before
 * the child exits with 127. Since this runs between fork and exec, failures never throw. placeAs
 * moves a descriptor into a standard slot, and exec sets the core limit and signal dispositions
 * before calling execvp.
 */
#include "program/child_set_up.h"

#include "program/injected_child_failure.h"

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// Copies `text` into `into`, cut to fit with its terminating zero.
template <std::size_t size> void copyCut(char (&into)[size], const char* text)
{
    std::size_t i = 0;
    // Stops one short of size so the terminator fits: with size 4 and "hello", into becomes "hel".
    for (; i + 1 < size && text[i] != '\0'; ++i)
        into[i] = text[i];
    into[i] = '\0';
}

} // namespace

int ChildSetUp::check(int result, const char* call) const
{
    if (result < 0)
        fail(call, errno);
    // Lets the test fail a call that actually succeeded.
    if (InjectedChildFailure::failsNow(call))
        fail(call, errno);
    return result;
}

void ChildSetUp::fail(const char* call, int error, const char* subject) const
{
    ChildFailureReport report{};
    copyCut(report.call, call);
    copyCut(report.subject, subject);
    report.error = error;
    // Below PIPE_BUF, so written whole or not at all; the test, finding
    // nothing, then names the exit status.
    [[maybe_unused]] const ssize_t wrote = write(reportEnd_, &report, sizeof report);
    // _exit rather than exit, so the child runs no exit handlers and flushes none of the stdio
    // buffers it inherited from the test.
    _exit(127);
}

void ChildSetUp::placeAs(int fd, int standard) const
{
    if (fd < 0) {
        close(standard);
        return;
    }
    // Already in place; closing it would leave the slot empty.
    if (fd == standard)
        return;
    static const char* const calls[] = {"dup2 (standard input)", "dup2 (standard output)",
                                        "dup2 (standard error)"};
    // The name is picked by standard, so standard must be 0, 1 or 2.
    check(dup2(fd, standard), calls[standard]);
    close(fd);
}

void ChildSetUp::exec(const Command& command, const IgnoredSignals& ignored) const
{
    const rlimit noCore{0, 0};
    check(setrlimit(RLIMIT_CORE, &noCore), "setrlimit (no core files)");
    // An ignored disposition survives exec, so any that the test inherited are set back to default
    // here.
    for (const int signalNumber : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU})
        std::signal(signalNumber, SIG_DFL);
    for (const int signalNumber : ignored)
        std::signal(signalNumber, SIG_IGN);
    if (command.empty())
        fail("execvp", EINVAL, "(no program named)");
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    // execvp returns only on failure, so control falls through to the report with its errno.
    if (!InjectedChildFailure::failsNow("execvp"))
        execvp(argv[0], argv.data());
    fail("execvp", errno, argv[0]);
}

void ChildSetUp::closeReportEnd() const
{
    close(reportEnd_);
}
