#include "program/program_process.h"

#include "program/proc_files.h"
#include "support/ends_with.h"
#include "support/set_up_failure.h"
#include "support/wait_until.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <utmp.h>

using waiting::Look;
using waiting::waitUntil;

namespace {

using namespace std::chrono_literals;

// Sends `signalNumber` to `process`, which the harness started and has not
// reaped. A process id of 0 or below would name a process group, or every
// process the test may signal (all of the machine's, as root): it is a
// failed set-up, never an argument of kill().
void signalStarted(pid_t process, int signalNumber)
{
    if (process <= 0)
        failSetUpBecause("no process of the test to signal: process id " + std::to_string(process));
    if (kill(process, signalNumber) != 0 && errno != ESRCH)
        failSetUp("kill");
}

// The text for a wait status: how a helper process of the harness ended.
std::string describeStatus(int status)
{
    if (WIFEXITED(status))
        return "exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status));
    return "wait status " + std::to_string(status);
}

// In the child: no core files from a test's SIGQUIT, the ending and the stop
// signals at their default action but for `ignored`, then the program.
[[noreturn]] void execCommand(const Command& command, const IgnoredSignals& ignored = {})
{
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    for (const int signalNumber : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU})
        std::signal(signalNumber, SIG_DFL);
    for (const int signalNumber : ignored)
        std::signal(signalNumber, SIG_IGN);
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    std::perror(argv[0]);
    _exit(127);
}

ProcessEnd describe(int status)
{
    ProcessEnd end;
    end.finished = true;
    end.exited = WIFEXITED(status);
    if (end.exited)
        end.exitStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        end.signal = WTERMSIG(status);
    return end;
}

// Reaps `child`, killing it if it has not ended by `deadline`.
ProcessEnd reap(pid_t child, std::chrono::steady_clock::time_point deadline)
{
    int status = 0;
    const auto reaped = [child, &status] {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done < 0)
            failSetUp("waitpid");
        return done == child;
    };
    if (waitUntil(deadline, "end of the program", reaped, 5ms))
        return describe(status);
    signalStarted(child, SIGKILL);
    waitpid(child, &status, 0);
    return ProcessEnd{};
}

// Waits until `pid` sleeps in the kernel, blocked on something it awaits
// (state S in /proc/PID/stat); false once it has ended or stopped, or at
// `deadline`.
bool waitUntilAsleep(pid_t pid, std::chrono::steady_clock::time_point deadline)
{
    return static_cast<bool>(waitUntil(deadline, "program asleep in a call", [pid] {
        const char state = processState(pid);
        if (state == 'S')
            return Look::holds();
        if (state == 0 || state == 'Z' || state == 'X' || state == 'T' || state == 't')
            return Look::never("it has ended or stopped");
        return Look::notYet();
    }, 2ms));
}

// A file holding `contents`, unlinked at once so nothing is left behind.
int fileWith(const std::string& contents)
{
    char path[] = "/tmp/vexlar-entries-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        failSetUp("mkstemp");
    unlink(path);
    const ssize_t wrote = write(fd, contents.data(), contents.size());
    if (wrote != static_cast<ssize_t>(contents.size()) || lseek(fd, 0, SEEK_SET) != 0) {
        // A short write sets no errno: say so in its place.
        const int error = wrote < 0 || wrote == static_cast<ssize_t>(contents.size()) ? errno : ENOSPC;
        close(fd);
        failSetUp(wrote == static_cast<ssize_t>(contents.size()) ? "lseek" : "write", error);
    }
    return fd;
}

// `fd`, or the set-up's failure of `call` when it is -1.
int opened(int fd, const char* call)
{
    if (fd < 0)
        failSetUp(call);
    return fd;
}

// The descriptor the child's standard input is made from, and for a
// trickling pipe the end the feeder writes to; -1 for a closed one.
struct EntriesEnds {
    int forChild = -1;
    int forFeeder = -1;
};

EntriesEnds openEntries(const std::string& input, EntriesFrom from)
{
    EntriesEnds ends;
    switch (from) {
    case EntriesFrom::file:
        ends.forChild = fileWith(input);
        break;
    case EntriesFrom::tricklingPipe:
    case EntriesFrom::nonBlockingTricklingPipe: {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            failSetUp("pipe");
        ends.forChild = pipeEnds[0];
        ends.forFeeder = pipeEnds[1];
        if (from == EntriesFrom::nonBlockingTricklingPipe &&
            fcntl(pipeEnds[0], F_SETFL, fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK) != 0) {
            const int error = errno;
            close(pipeEnds[0]);
            close(pipeEnds[1]);
            failSetUp("fcntl", error);
        }
        break;
    }
    case EntriesFrom::closed:
        break;
    case EntriesFrom::directory:
        ends.forChild = opened(open("/", O_RDONLY | O_DIRECTORY), "open");
        break;
    case EntriesFrom::devNull:
        ends.forChild = opened(open("/dev/null", O_RDONLY), "open");
        break;
    }
    return ends;
}

// The descriptor the child's standard output is made from, and the end the
// test reads, if any; -1 for a closed one.
struct OutputEnds {
    int forChild = -1;
    int forTest = -1;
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
        ends.forChild = pipeEnds[1];
        ends.forTest = pipeEnds[0];
        if (to == OutputTo::fullPipe || to == OutputTo::nonBlockingFullPipe)
            ends.filler = fillPipe(pipeEnds[1]);
        if (to == OutputTo::nonBlockingFullPipe)
            fcntl(pipeEnds[1], F_SETFL, fcntl(pipeEnds[1], F_GETFL) | O_NONBLOCK);
        if (to == OutputTo::brokenPipe) {
            close(pipeEnds[0]);
            ends.forTest = -1;
        }
        break;
    case OutputTo::closed:
        break;
    case OutputTo::devFull:
        ends.forChild = opened(open("/dev/full", O_WRONLY), "open");
        break;
    }
    return ends;
}

// True when `fd` is readable, or at its end, within `limit`. A descriptor
// of -1 never is (a terminal's end that the test has closed).
bool readableWithin(int fd, std::chrono::milliseconds limit)
{
    pollfd watch{fd, POLLIN, 0};
    const int ready = poll(&watch, 1, static_cast<int>(limit.count()));
    if (ready < 0 && errno != EINTR)
        failSetUp("poll");
    return ready > 0;
}

// Waits up to `limit` for `fd` to be readable, then appends what one read
// gives to `into`; false once `fd` is at its end.
bool readAvailable(int fd, std::string& into, std::chrono::milliseconds limit)
{
    if (!readableWithin(fd, limit))
        return true;
    char block[4096];
    const ssize_t got = read(fd, block, sizeof block);
    if (got < 0 && errno != EINTR)
        failSetUp("read");
    if (got > 0)
        into.append(block, static_cast<std::size_t>(got));
    return got != 0;
}

void closeIfOpen(int fd)
{
    if (fd >= 0)
        close(fd);
}

// In the child: `fd` as the standard descriptor `standard`, or that one
// closed when `fd` is -1.
void placeAs(int fd, int standard)
{
    if (fd < 0) {
        close(standard);
        return;
    }
    if (fd != standard) {
        dup2(fd, standard);
        close(fd);
    }
}

// Writes `input` to `fd` one byte at a time with a pause after each, in a
// process of its own that holds no other descriptor of the run (`unused`),
// then ends; returns that process.
pid_t startFeeder(const std::string& input, int fd, int unused)
{
    const pid_t feeder = fork();
    if (feeder < 0)
        failSetUp("fork");
    if (feeder == 0) {
        closeIfOpen(unused);
        std::signal(SIGPIPE, SIG_DFL); // a program that stops reading ends the feeder
        for (const char byte : input) {
            if (write(fd, &byte, 1) != 1)
                break;
            usleep(5000);
        }
        _exit(0);
    }
    return feeder;
}

// Appends the blank-separated words of the environment variable `name`, if
// it is set, to `command`; true when that added any.
bool appendWordsOf(const char* name, Command& command)
{
    const char* text = std::getenv(name);
    if (text == nullptr)
        return false;
    const std::size_t before = command.size();
    std::istringstream words(text);
    for (std::string word; words >> word;)
        command.push_back(word);
    return command.size() > before;
}

// What the stand-in shell reports first: its job's process id, or -1 and the
// error that its fork() failed with.
struct JobStart {
    pid_t job = -1;
    int forkError = 0;
};

// What the test asks the stand-in shell to do with its stopped job.
constexpr char continueJobInForeground = 'f';
constexpr char continueJobInBackground = 'b';

// The mode of a shell's line editor at its prompt: no echo, no line
// assembly.
termios promptModeFrom(const termios& cooked)
{
    termios prompt = cooked;
    prompt.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
    return prompt;
}

// In the child that leads the terminal's session: a job-control shell
// reduced to what the tests need. It runs `command` as its foreground job in
// a process group of its own (as its background job, with standard input
// from `entries`, when that is open), writes a JobStart and then each of the
// job's wait statuses to `reports`, takes the terminal back whenever
// the job stops, and continues it as `requests` say. It ends once the job has
// ended. With a background job it keeps its prompt mode on the terminal
// while the job runs there or is stopped, and its cooked mode while the job
// runs in the foreground.
[[noreturn]] void runAsShell(const Command& command, const IgnoredSignals& ignored, int reports, int requests,
                             int entries)
{
    const bool background = entries >= 0;
    termios cooked{};
    tcgetattr(STDIN_FILENO, &cooked);
    const termios prompt = promptModeFrom(cooked);
    // Giving the terminal away and taking it back from the background would
    // otherwise stop the shell, and the job before its exec.
    std::signal(SIGTTOU, SIG_IGN);
    if (background)
        tcsetattr(STDIN_FILENO, TCSANOW, &prompt);
    const pid_t job = fork();
    if (job < 0) {
        // The test fails naming the call; the shell has no job to signal.
        const JobStart failed{-1, errno};
        [[maybe_unused]] const ssize_t wrote = write(reports, &failed, sizeof failed);
        _exit(127);
    }
    if (job == 0) {
        close(reports);
        close(requests);
        setpgid(0, 0);
        if (background)
            placeAs(entries, STDIN_FILENO);
        else
            tcsetpgrp(STDIN_FILENO, getpid());
        execCommand(command, ignored);
    }
    // In both processes, whichever runs first.
    setpgid(job, job);
    if (background)
        close(entries);
    else
        tcsetpgrp(STDIN_FILENO, job);
    // A terminal that hangs up ends the job; the shell stays to report it.
    std::signal(SIGHUP, SIG_IGN);
    const JobStart started{job, 0};
    if (write(reports, &started, sizeof started) != sizeof started)
        kill(job, SIGKILL);
    for (;;) {
        pollfd watch{requests, POLLIN, 0};
        if (poll(&watch, 1, 5) > 0) {
            char request = 0;
            if (read(requests, &request, 1) != 1) {
                kill(job, SIGKILL); // the test has gone
            } else {
                if (request == continueJobInForeground) {
                    if (background)
                        tcsetattr(STDIN_FILENO, TCSANOW, &cooked);
                    tcsetpgrp(STDIN_FILENO, job);
                }
                kill(-job, SIGCONT);
            }
        }
        int status = 0;
        if (waitpid(job, &status, WNOHANG | WUNTRACED | WCONTINUED) != job)
            continue;
        if (WIFSTOPPED(status)) {
            tcsetpgrp(STDIN_FILENO, getpgrp());
            if (background)
                tcsetattr(STDIN_FILENO, TCSANOW, &prompt);
        }
        if (write(reports, &status, sizeof status) != sizeof status)
            kill(job, SIGKILL);
        if (WIFEXITED(status) || WIFSIGNALED(status))
            _exit(0);
    }
}

} // namespace

void writeAll(int fd, const std::string& bytes, const char* call)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0)
            failSetUp(call);
        if (wrote == 0)
            failSetUpBecause(std::string(call) + " took no byte");
        done += static_cast<std::size_t>(wrote);
    }
}

Command programCommand(const std::string& program)
{
    Command command;
    appendWordsOf("VEXLAR_PROGRAM_RUNNER", command);
    command.push_back(program);
    return command;
}

Command calculatorCommand()
{
    Command command;
    appendWordsOf("VEXLAR_PROGRAM_RUNNER", command);
    if (!appendWordsOf("VEXLAR_PROGRAM", command))
        command.push_back(VEXLAR_CALC_PATH);
    return command;
}

CommandRun runWithoutTerminal(const std::string& input, const Command& command,
                              std::chrono::milliseconds limit, const Plumbing& plumbing)
{
    CommandRun run;
    const EntriesEnds entries = openEntries(input, plumbing.entries);
    OutputEnds output;
    try {
        output = openOutput(plumbing.output);
    } catch (const std::system_error&) {
        closeIfOpen(entries.forChild);
        closeIfOpen(entries.forFeeder);
        throw;
    }

    const pid_t child = fork();
    if (child < 0) {
        const int error = errno;
        for (const int fd : {entries.forChild, entries.forFeeder, output.forChild, output.forTest})
            closeIfOpen(fd);
        failSetUp("fork", error);
    }
    if (child == 0) {
        setsid(); // a new session has no controlling terminal
        closeIfOpen(entries.forFeeder);
        closeIfOpen(output.forTest);
        placeAs(entries.forChild, STDIN_FILENO);
        placeAs(output.forChild, STDOUT_FILENO);
        execCommand(command, plumbing.ignored);
    }
    closeIfOpen(entries.forChild);
    closeIfOpen(output.forChild);
    pid_t feeder = -1;
    if (entries.forFeeder >= 0) {
        try {
            feeder = startFeeder(input, entries.forFeeder, output.forTest);
        } catch (const std::system_error&) {
            close(entries.forFeeder);
            closeIfOpen(output.forTest);
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            throw;
        }
        close(entries.forFeeder);
    }

    const auto deadline = std::chrono::steady_clock::now() + limit;
    if (output.filler > 0) {
        // The program is held up in its first write until the test reads:
        // read only once it waits there.
        waitUntilAsleep(child, deadline);
    }
    if (output.forTest >= 0) {
        bool ended = false;
        waitUntil(deadline, "end of the program's output", [&ended] { return ended; },
                  [&](std::chrono::milliseconds left) { ended = !readAvailable(output.forTest, run.output, left); });
    }
    closeIfOpen(output.forTest);
    run.output.erase(0, std::min(output.filler, run.output.size()));
    run.end = reap(child, deadline);
    if (feeder > 0) {
        kill(feeder, SIGKILL);
        waitpid(feeder, nullptr, 0);
    }
    return run;
}

BackgroundProcess::BackgroundProcess(const Command& command)
{
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        failSetUp("pipe2");
    const pid_t test = getpid();
    child_ = fork();
    if (child_ < 0) {
        const int error = errno;
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        failSetUp("fork", error);
    }
    if (child_ == 0) {
        setsid(); // a new session has no controlling terminal
        // Outside the test's process group, so a test killed at its time-out
        // would leave the program running: end it with the test.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != test)
            _exit(127);
        placeAs(open("/dev/null", O_RDONLY), STDIN_FILENO);
        dup2(pipeEnds[1], STDOUT_FILENO);
        placeAs(open("/dev/null", O_WRONLY), STDERR_FILENO);
        execCommand(command);
    }
    close(pipeEnds[1]);
    output_ = pipeEnds[0];
}

BackgroundProcess::~BackgroundProcess()
{
    if (child_ > 0 && !reaped_) {
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }
    closeIfOpen(output_);
}

bool BackgroundProcess::readLine(std::string& line, std::chrono::milliseconds limit)
{
    bool ended = false;
    const auto whole = [this, &ended] {
        if (unread_.find('\n') != std::string::npos)
            return Look::holds();
        return ended ? Look::never("the output has ended") : Look::notYet();
    };
    if (!waitUntil(std::chrono::steady_clock::now() + limit, "whole line of output", whole,
                   [this, &ended](std::chrono::milliseconds left) { ended = !readAvailable(output_, unread_, left); }))
        return false;
    const std::size_t lineEnd = unread_.find('\n');
    line = unread_.substr(0, lineEnd);
    unread_.erase(0, lineEnd + 1);
    return true;
}

bool BackgroundProcess::running()
{
    if (reaped_)
        return false;
    int status = 0;
    if (waitpid(child_, &status, WNOHANG) == 0)
        return true;
    end_ = describe(status);
    reaped_ = true;
    return false;
}

ProcessEnd BackgroundProcess::waitForEnd(std::chrono::milliseconds limit)
{
    if (!reaped_) {
        end_ = reap(child_, std::chrono::steady_clock::now() + limit);
        reaped_ = true;
    }
    return end_;
}

void BackgroundProcess::sendSignal(int signalNumber)
{
    if (!reaped_)
        signalStarted(child_, signalNumber);
}

TerminalSession::TerminalSession(const Command& command, const IgnoredSignals& ignored, SessionLeader leader,
                                 const std::string& entries)
{
    int reports[2] = {-1, -1};
    int requests[2] = {-1, -1};
    int entriesFile = -1;
    // Closes what the set-up opened so far, as the destructor does not run
    // for a constructor that throws.
    const auto closeAll = [&] {
        for (const int fd :
             {master_, terminal_, reports[0], reports[1], requests[0], requests[1], entriesFile})
            closeIfOpen(fd);
    };
    const auto fail = [&](const char* call, int error) {
        closeAll();
        failSetUp(call, error);
    };
    if (openpty(&master_, &terminal_, nullptr, nullptr, nullptr) != 0)
        fail("openpty", errno);
    if (tcgetattr(terminal_, &modeAtStart_) != 0)
        fail("tcgetattr", errno);
    const bool byShell = leader != SessionLeader::program;
    if (byShell && pipe2(reports, O_CLOEXEC) != 0)
        fail("pipe2", errno);
    if (byShell && pipe2(requests, O_CLOEXEC) != 0)
        fail("pipe2", errno);
    if (leader == SessionLeader::backgroundShell) {
        try {
            entriesFile = fileWith(entries);
        } catch (const std::system_error&) {
            closeAll();
            throw;
        }
    }
    const pid_t child = fork();
    if (child < 0)
        fail("fork", errno);
    if (child == 0) {
        close(master_);
        // login_tty makes the terminal the controlling one of a new session
        // and the standard streams; dup it first so the test's end stays.
        login_tty(dup(terminal_));
        close(terminal_);
        if (byShell) {
            close(reports[0]);
            close(requests[1]);
            runAsShell(command, ignored, reports[1], requests[0], entriesFile);
        }
        execCommand(command, ignored);
    }
    closeIfOpen(entriesFile);
    entriesFile = -1;
    if (leader == SessionLeader::program) {
        child_ = child;
        return;
    }
    shell_ = child;
    close(reports[1]);
    close(requests[0]);
    jobReports_ = reports[0];
    shellRequests_ = requests[1];
    reports[0] = reports[1] = requests[0] = requests[1] = -1;
    // The shell names its job first; without that, the session has nothing
    // it may signal, and the test fails at once, saying why.
    try {
        child_ = takeJobStart();
    } catch (const std::exception&) {
        if (!shellEnded_) {
            kill(shell_, SIGKILL);
            waitpid(shell_, nullptr, 0);
        }
        closeAll();
        for (const int fd : {jobReports_, shellRequests_})
            closeIfOpen(fd);
        throw;
    }
}

pid_t TerminalSession::takeJobStart()
{
    constexpr auto limit = 10s;
    if (!readableWithin(jobReports_, limit))
        failSetUpBecause("the stand-in shell named no job within " + std::to_string(limit.count()) + " s");
    JobStart start;
    const ssize_t got = read(jobReports_, &start, sizeof start);
    if (got < 0)
        failSetUp("read");
    if (got != sizeof start)
        failSetUpBecause("the stand-in shell " + reapEndedShell() + " before it named its job");
    if (start.job <= 0)
        failSetUp("fork (the stand-in shell's, for its job)", start.forkError);
    return start.job;
}

TerminalSession::~TerminalSession()
{
    // A job that the shell has reaped is no longer the session's to signal:
    // take the shell's reports first. A shell that has gone leaves its job
    // unknown, and the hang-up below ends it.
    bool jobKnown = true;
    try {
        if (shell_ > 0)
            while (takeJobReport(0ms)) {
            }
    } catch (const std::exception&) {
        jobKnown = false;
    }
    if (jobKnown && child_ > 0 && !reaped_) {
        kill(child_, SIGKILL);
        if (shell_ < 0)
            waitpid(child_, nullptr, 0);
    }
    if (shell_ > 0 && !shellEnded_) {
        kill(shell_, SIGKILL);
        waitpid(shell_, nullptr, 0);
    }
    for (const int fd : {master_, terminal_, jobReports_, shellRequests_})
        if (fd >= 0)
            close(fd);
}

void TerminalSession::type(const std::string& bytes)
{
    writeAll(master_, bytes, "write (typing to the terminal)");
}

void TerminalSession::collectOutput(std::chrono::milliseconds limit)
{
    // A report of the shell's (the job has stopped or ended, or the shell
    // has gone) ends the wait too, for the caller to take.
    pollfd watch[2] = {{master_, POLLIN, 0}, {reaped_ ? -1 : jobReports_, POLLIN, 0}};
    const int ready = poll(watch, 2, static_cast<int>(limit.count()));
    if (ready < 0 && errno != EINTR)
        failSetUp("poll");
    if (ready > 0 && watch[0].revents != 0)
        readAvailable(master_, screen_, 0ms);
}

void TerminalSession::collectAllOutput()
{
    for (std::size_t before = screen_.size() + 1; before != screen_.size();) {
        before = screen_.size();
        collectOutput(0ms);
    }
}

bool TerminalSession::waitForScreenEnding(const std::string& text, std::chrono::milliseconds limit)
{
    return waitForScreen([&text](const std::string& shown) { return endsWith(shown, text); }, limit);
}

bool TerminalSession::waitForScreen(const std::function<bool(const std::string&)>& shows,
                                    std::chrono::milliseconds limit)
{
    const auto shown = [this, &shows] {
        // Takes the shell's reports meanwhile, which wake the pause: a shell
        // that has gone fails the test at once. A program that has ended may
        // still be awaited, for what others do to the terminal.
        running();
        return shows(screen());
    };
    return static_cast<bool>(waitUntil(Clock::now() + limit, "screen awaited", shown,
                                       [this](std::chrono::milliseconds left) { collectOutput(left); }));
}

namespace {

// Waits until none of `flags` is set in the local modes of `session`'s
// terminal; false after `limit` or once the program has ended.
bool waitForLocalFlagsOff(TerminalSession& session, tcflag_t flags, std::chrono::milliseconds limit)
{
    const auto flagsOff = [&session, flags] {
        if ((session.mode().c_lflag & flags) == 0)
            return Look::holds();
        return session.running() ? Look::notYet() : Look::never("the program has ended");
    };
    return static_cast<bool>(waitUntil(std::chrono::steady_clock::now() + limit, "terminal mode awaited", flagsOff, 2ms));
}

} // namespace

bool TerminalSession::waitForRawMode(std::chrono::milliseconds limit)
{
    // A shell's prompt mode has no echo either, but keeps its signal keys.
    return waitForLocalFlagsOff(*this, ECHO | ICANON | ISIG, limit);
}

bool TerminalSession::waitForEchoOff(std::chrono::milliseconds limit)
{
    return waitForLocalFlagsOff(*this, ECHO, limit);
}

ProcessEnd TerminalSession::waitForEnd(std::chrono::milliseconds limit)
{
    if (shell_ > 0) {
        // The last report may have come at the deadline (running() takes
        // it): once the shell has reaped the job, its process id may be
        // another process's.
        if (!waitUntil(Clock::now() + limit, "end of the job", [this] { return reaped_; },
                       [this](std::chrono::milliseconds left) { takeJobReport(left); }) &&
            running()) {
            signalStarted(child_, SIGKILL);
            while (!reaped_ && takeJobReport(1s)) {
            }
            end_ = ProcessEnd{};
            reaped_ = true;
        }
    } else if (!reaped_) {
        end_ = reap(child_, Clock::now() + limit);
        reaped_ = true;
    }
    collectAllOutput();
    return end_;
}

bool TerminalSession::running()
{
    if (reaped_)
        return false;
    if (shell_ > 0) {
        while (takeJobReport(0ms)) {
        }
        return !reaped_;
    }
    int status = 0;
    if (waitpid(child_, &status, WNOHANG) == 0)
        return true;
    end_ = describe(status);
    reaped_ = true;
    return false;
}

void TerminalSession::sendSignal(int signalNumber)
{
    // Once reaped, its process id may be another process's.
    if (running())
        signalStarted(child_, signalNumber);
}

std::string TerminalSession::reapEndedShell()
{
    int status = 0;
    if (waitpid(shell_, &status, 0) != shell_)
        failSetUp("waitpid (the stand-in shell)");
    shellEnded_ = true;
    return describeStatus(status);
}

bool TerminalSession::takeJobReport(std::chrono::milliseconds limit)
{
    if (reaped_)
        return false;
    if (shellEnded_)
        failSetUpBecause("the stand-in shell has ended before its job");
    if (!readableWithin(jobReports_, limit))
        return false;
    int status = 0;
    const ssize_t got = read(jobReports_, &status, sizeof status);
    if (got < 0)
        failSetUp("read (the stand-in shell's job report)");
    if (got != sizeof status) // the shell ends only after it has reported the job's end
        failSetUpBecause("the stand-in shell " + reapEndedShell() + " before its job had ended");
    if (WIFSTOPPED(status)) {
        stopSignal_ = WSTOPSIG(status);
    } else if (WIFCONTINUED(status)) {
        stopSignal_ = 0;
    } else {
        end_ = describe(status);
        reaped_ = true;
    }
    return true;
}

bool TerminalSession::waitForBlocked(std::chrono::milliseconds limit)
{
    return waitForBlockedIn(-1, limit);
}

bool TerminalSession::waitForReadingIdle(std::chrono::milliseconds limit)
{
    return waitForBlockedIn(SYS_read, limit);
}

bool TerminalSession::blockedIn(long long call) const
{
    // Nothing pending for the process or its thread; asleep; and its current
    // call, which /proc names only while it is blocked, the one asked for.
    return procNumber(child_, "status", "ShdPnd:", 16) == 0 &&
           procNumber(child_, "status", "SigPnd:", 16) == 0 && processState(child_) == 'S' &&
           (call == -1 || procNumber(child_, "syscall", "") == call);
}

bool TerminalSession::idleInRead() const
{
    return blockedIn(SYS_read);
}

TerminalSession::Io TerminalSession::io() const
{
    const auto count = [this](const char* label) {
        return static_cast<std::size_t>(std::max(0LL, procNumber(child_, "io", label)));
    };
    return Io{count("syscr: "), count("wchar: ")};
}

bool TerminalSession::waitForBlockedIn(long long call, std::chrono::milliseconds limit)
{
    const auto blocked = [this, call] {
        if (blockedIn(call))
            return Look::holds();
        return running() ? Look::notYet() : Look::never("the program has ended");
    };
    return static_cast<bool>(waitUntil(Clock::now() + limit, "program blocked in its call", blocked));
}

int TerminalSession::waitForStop(std::chrono::milliseconds limit)
{
    const auto stopped = [this] {
        if (reaped_)
            return Look::never("the job has ended");
        return Look(stopSignal_ != 0);
    };
    waitUntil(Clock::now() + limit, "stop of the job", stopped,
              [this](std::chrono::milliseconds left) { takeJobReport(left); });
    return reaped_ ? 0 : stopSignal_;
}

void TerminalSession::askShell(char request)
{
    // A stop reported meanwhile is the one being ended.
    while (takeJobReport(0ms)) {
    }
    stopSignal_ = 0;
    if (write(shellRequests_, &request, 1) != 1)
        failSetUp("write (a request to the stand-in shell)");
}

void TerminalSession::continueInForeground()
{
    askShell(continueJobInForeground);
}

void TerminalSession::continueInBackground()
{
    askShell(continueJobInBackground);
}

void TerminalSession::setMode(const termios& mode)
{
    tcsetattr(terminal_, TCSANOW, &mode);
}

void TerminalSession::hangUp()
{
    if (master_ >= 0)
        close(master_);
    master_ = -1;
}

std::string TerminalSession::screen() const
{
    return foldLineEnds(screen_);
}

std::string foldLineEnds(const std::string& text)
{
    std::string folded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        folded += text[i];
    }
    return folded;
}

termios TerminalSession::mode() const
{
    termios now{};
    tcgetattr(terminal_, &now);
    return now;
}

int TerminalSession::unreadInput() const
{
    // In line mode only whole lines count as readable, so look with line
    // assembly off for a moment.
    const termios now = mode();
    termios byBytes = now;
    byBytes.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    tcsetattr(terminal_, TCSANOW, &byBytes);
    int pending = -1;
    ioctl(terminal_, FIONREAD, &pending);
    tcsetattr(terminal_, TCSANOW, &now);
    return pending;
}

bool sameMode(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}
