#include "program/terminal_session.h"

#include "program/exec_error_pipe.h"
#include "program/harness_io.h"
#include "program/stand_in_shell.h"
#include "support/awaited_assertion.h"
#include "support/ends_with.h"
#include "support/set_up_failure.h"
#include "support/wait_until.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utmp.h>

using waiting::Look;
using waiting::waitUntil;
using namespace std::chrono_literals;

namespace {

// How long the terminal may go on giving output once the program has ended.
constexpr auto drainLimit = 5s;
// The longest pause between two looks at an awaited screen.
constexpr auto lookInterval = 5ms;
// How long a program killed at its time limit may take to end.
constexpr auto killLimit = 10s;

// `text` as a failure's message quotes it, its control characters escaped.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            const char* const digits = "0123456789abcdef";
            out += std::string("\\x") + digits[(c >> 4) & 0xf] + digits[c & 0xf];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

} // namespace

bool operator==(int signalNumber, const JobStop& stop)
{
    return signalNumber == stop.signal;
}

std::ostream& operator<<(std::ostream& out, const JobStop& stop)
{
    if (stop.signal != 0)
        return out << "stopped by signal " << stop.signal;
    return out << "not stopped (" << stop.failure << ")";
}

TerminalSession::TerminalSession(const Command& command, const IgnoredSignals& ignored, SessionLeader leader,
                                 const std::string& entries)
{
    int master = -1;
    int terminal = -1;
    if (openpty(&master, &terminal, nullptr, nullptr, nullptr) != 0)
        failSetUp("openpty");
    master_.reset(master);
    terminal_.reset(terminal);
    if (tcgetattr(terminal_.get(), &modeAtStart_) != 0)
        failSetUp("tcgetattr");
    if (leader != SessionLeader::program)
        shell_ = std::make_unique<StandInShell>();
    UniqueDescriptor entriesFile;
    if (leader == SessionLeader::backgroundShell)
        entriesFile.reset(fileWith(entries));
    ExecErrorPipe setUp;
    const pid_t started = fork();
    if (started < 0)
        failSetUp("fork");
    if (started == 0) {
        const ChildSetUp child = setUp.inChild();
        master_.reset();
        // login_tty makes the terminal the controlling one of a new session
        // and the standard streams; dup it first so the test's end stays.
        child.check(login_tty(child.check(dup(terminal_.get()), "dup (the terminal)")), "login_tty");
        terminal_.reset();
        if (shell_)
            shell_->runInChild(command, ignored, entriesFile.release(), child);
        child.exec(command, ignored);
    }
    if (shell_)
        shell_->adopt(started);
    else
        program_ = ChildProcess(started);
    setUp.closeWriteEnd();
    entriesFile.reset();
    setUp.awaitExec();
    // The shell names its job first; without that, the session has nothing
    // it may signal, and the test fails at once, saying why.
    job_ = shell_ ? shell_->takeJobStart() : started;
}

TerminalSession::~TerminalSession() = default;

StandInShell& TerminalSession::shell(const char* what)
{
    if (!shell_)
        failSetUpBecause(std::string(what) + " needs a session led by the stand-in shell");
    return *shell_;
}

void TerminalSession::type(const std::string& bytes)
{
    writeAll(master_.get(), bytes, "write (typing to the terminal)");
}

void TerminalSession::collectOutput(std::chrono::milliseconds limit)
{
    // A report of the shell's (the job has stopped or ended, or the shell
    // has gone) ends the wait too, for the caller to take.
    pollfd watch[2] = {{master_.get(), POLLIN, 0}, {shell_ && !ended_ ? shell_->reports() : -1, POLLIN, 0}};
    const int ready = poll(watch, 2, static_cast<int>(limit.count()));
    if (ready < 0 && errno != EINTR)
        failSetUp("poll");
    if (ready > 0 && watch[0].revents != 0)
        readAvailable(master_.get(), screen_, 0ms);
}

void TerminalSession::collectAllOutput()
{
    const waiting::Awaited drained = drainInto(master_.get(), screen_, Clock::now() + drainLimit);
    if (!drained)
        failSetUpBecause(drained.failure() + ": something still writes to the terminal");
}

::testing::AssertionResult TerminalSession::waitForScreenEnding(const std::string& text,
                                                                std::chrono::milliseconds limit)
{
    return awaitScreen(
        "screen ending with " + quoted(text),
        [&text](const std::string& shown) { return endsWith(shown, text); }, limit);
}

::testing::AssertionResult
TerminalSession::waitForScreen(const std::function<bool(const std::string&)>& shows,
                               std::chrono::milliseconds limit)
{
    return awaitScreen("screen awaited", shows, limit);
}

::testing::AssertionResult TerminalSession::awaitScreen(const std::string& what,
                                                        const std::function<bool(const std::string&)>& shows,
                                                        std::chrono::milliseconds limit)
{
    const auto shown = [this, &shows] {
        // Takes the shell's reports meanwhile, which wake the pause: a shell
        // that has gone fails the test at once. A program that has ended may
        // still be awaited, for what others do to the terminal.
        running();
        return shows(screen());
    };
    // Output wakes the pause at once; a look at least every few milliseconds
    // sees what `shows` may read besides the screen (the program's state).
    return asAssertion(waitUntil(Clock::now() + limit, what, shown, [this](std::chrono::milliseconds left) {
        collectOutput(std::min(left, lookInterval));
    }));
}

::testing::AssertionResult TerminalSession::awaitLocalFlagsOff(const std::string& what, tcflag_t flags,
                                                               std::chrono::milliseconds limit)
{
    const auto flagsOff = [this, flags] {
        if ((mode().c_lflag & flags) == 0)
            return Look::holds();
        return running() ? Look::notYet() : Look::never("the program has ended");
    };
    return asAssertion(waitUntil(Clock::now() + limit, what, flagsOff, 2ms));
}

::testing::AssertionResult TerminalSession::waitForRawMode(std::chrono::milliseconds limit)
{
    // A shell's prompt mode has no echo either, but keeps its signal keys.
    return awaitLocalFlagsOff("raw mode (no echo, line assembly or signal keys)", ECHO | ICANON | ISIG,
                              limit);
}

::testing::AssertionResult TerminalSession::waitForEchoOff(std::chrono::milliseconds limit)
{
    return awaitLocalFlagsOff("terminal without echo", ECHO, limit);
}

ProcessEnd TerminalSession::waitForEnd(std::chrono::milliseconds limit)
{
    if (shell_ && !ended_) {
        const auto ended = [this] { return !running(); };
        const auto takeReports = [this](std::chrono::milliseconds left) { shell_->takeReport(left); };
        if (!waitUntil(Clock::now() + limit, "end of the job", ended, takeReports)) {
            // Had the job ended meanwhile, the shell sends nothing, and its
            // report of the end comes before the request's.
            const bool killed = shell_->signalJob(SIGKILL);
            const waiting::Awaited gone =
                waitUntil(Clock::now() + killLimit, "end of the killed job", ended, takeReports);
            if (!gone)
                failSetUpBecause(gone.failure());
            if (killed)
                end_ = ProcessEnd{};
        }
    } else if (!ended_) {
        end_ = program_.waitForEnd(Clock::now() + limit);
        ended_ = true;
    }
    collectAllOutput();
    return end_;
}

bool TerminalSession::running()
{
    if (ended_)
        return false;
    if (shell_) {
        while (shell_->takeReport(0ms)) {
        }
        if (!shell_->jobEnded())
            return true;
        end_ = shell_->jobEnd();
    } else {
        if (program_.running())
            return true;
        end_ = program_.end();
    }
    ended_ = true;
    return false;
}

void TerminalSession::sendSignal(int signalNumber)
{
    if (shell_)
        shell_->signalJob(signalNumber);
    else
        program_.signal(signalNumber);
}

::testing::AssertionResult TerminalSession::waitForBlocked(std::chrono::milliseconds limit)
{
    return awaitBlockedIn("program blocked in a call with no signal pending", -1, limit);
}

::testing::AssertionResult TerminalSession::waitForReadingIdle(std::chrono::milliseconds limit)
{
    return awaitBlockedIn("program blocked in read() with no signal pending", SYS_read, limit);
}

bool TerminalSession::idleInRead() const
{
    return blockedIn(job_, SYS_read);
}

TerminalSession::Io TerminalSession::io() const
{
    return processIo(job_);
}

::testing::AssertionResult TerminalSession::awaitBlockedIn(const std::string& what, long long call,
                                                           std::chrono::milliseconds limit)
{
    const auto blocked = [this, call] {
        if (blockedIn(job_, call))
            return Look::holds();
        return running() ? Look::notYet() : Look::never("the program has ended");
    };
    return asAssertion(waitUntil(Clock::now() + limit, what, blocked));
}

JobStop TerminalSession::waitForStop(std::chrono::milliseconds limit)
{
    StandInShell& jobShell = shell("waitForStop");
    const auto stopped = [this, &jobShell] {
        if (!running())
            return Look::never("the job has ended");
        return Look(jobShell.stopSignal() != 0);
    };
    const waiting::Awaited came =
        waitUntil(Clock::now() + limit, "stop of the job", stopped,
                  [&jobShell](std::chrono::milliseconds left) { jobShell.takeReport(left); });
    if (came)
        return JobStop{jobShell.stopSignal(), {}};
    return JobStop{0, came.failure()};
}

void TerminalSession::continueInForeground()
{
    shell("continueInForeground").continueJob(true);
}

void TerminalSession::continueInBackground()
{
    shell("continueInBackground").continueJob(false);
}

void TerminalSession::setMode(const termios& mode)
{
    tcsetattr(terminal_.get(), TCSANOW, &mode);
}

void TerminalSession::hangUp()
{
    master_.reset();
}

std::string TerminalSession::screen() const
{
    return foldLineEnds(screen_);
}

termios TerminalSession::mode() const
{
    termios now{};
    tcgetattr(terminal_.get(), &now);
    return now;
}

int TerminalSession::unreadInput() const
{
    // In line mode only whole lines count as readable, so look with line
    // assembly off for a moment.
    const termios now = mode();
    termios byBytes = now;
    byBytes.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    // What the test typed reaches the terminal's input queue a moment after
    // the write, on a kernel worker. A poll of the terminal's end that finds
    // less than VMIN bytes waits for that worker, so with VMIN at its most,
    // keys typed and not yet delivered count too.
    byBytes.c_cc[VMIN] = 255;
    byBytes.c_cc[VTIME] = 0;
    tcsetattr(terminal_.get(), TCSANOW, &byBytes);
    pollfd typed{terminal_.get(), POLLIN, 0};
    poll(&typed, 1, 0);
    int pending = -1;
    ioctl(terminal_.get(), FIONREAD, &pending);
    tcsetattr(terminal_.get(), TCSANOW, &now);
    return pending;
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

bool sameMode(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}
