#pragma once

// A program (the calculator unless told otherwise) in a pseudo-terminal
// that the test owns and types into. A call that fails while the session
// is set up (openpty, fork, a call in the child before its exec, the stand-in
// shell's) throws std::system_error naming the call and its error
// (support/set_up_failure.h), which fails the test at once. Each wait says,
// when what it awaits does not come, what that was and why
// (support/awaited_assertion.h).

#include "program/child_process.h"
#include "program/command.h"
#include "program/process_activity.h"
#include "program/process_end.h"
#include "program/unique_descriptor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <sys/types.h>
#include <termios.h>

class StandInShell;

// What leads the session of a program started in a pseudo-terminal.
enum class SessionLeader {
    // The program itself, as when a terminal window starts it. No shell
    // controls its process group, so the kernel drops the stop signals sent
    // to it.
    program,
    // A stand-in for a job-control shell (program/stand_in_shell.h), which
    // runs the program as its foreground job in a process group of its own,
    // takes the terminal back when the job stops, and continues it in the
    // foreground or background when told. It never changes the terminal's
    // mode.
    shell,
    // The same stand-in shell with the program started as its background
    // job (`vexlar-calc < city.txt &`): the job's standard input is a file,
    // and the shell holds the terminal in its prompt mode, which its line
    // editor uses (no echo, no line assembly), from before the job starts
    // and again whenever the job stops. At `fg` it puts its cooked mode (the
    // one of modeAtStart()) back before it continues the job.
    backgroundShell,
};

// What waitForStop() found: the signal that stopped the job, or 0 and why
// no stop came. It compares equal to that signal number
// (ASSERT_EQ(SIGTSTP, session.waitForStop())) and prints with the reason.
struct JobStop {
    int signal = 0;
    std::string failure;
};
bool operator==(int signalNumber, const JobStop& stop);
std::ostream& operator<<(std::ostream& out, const JobStop& stop);

// The program runs in a new session whose controlling terminal is the
// pseudo-terminal. The test keeps the terminal's own end open as well, to
// read its mode and what is left unread on it.
class TerminalSession {
public:
    using Clock = std::chrono::steady_clock;
    using Io = ProcessIo;

    // Starts `command`, with the signals `ignored` ignored; standard input,
    // output and error are the terminal, but for SessionLeader::backgroundShell,
    // which gives the program a file holding `entries` as standard input.
    explicit TerminalSession(const Command& command = calculatorCommand(), const IgnoredSignals& ignored = {},
                             SessionLeader leader = SessionLeader::program, const std::string& entries = {});
    // Ends the program if it still runs (through the shell, when there is
    // one) and closes both ends.
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Types `bytes` as keys.
    void type(const std::string& bytes);
    // Reads the screen until it ends with `text`; a failure after `limit`.
    ::testing::AssertionResult
    waitForScreenEnding(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Reads the screen until `shows` holds for it (CR LF folded as in
    // screen()); a failure after `limit`.
    ::testing::AssertionResult waitForScreen(const std::function<bool(const std::string&)>& shows,
                                             std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Waits until the terminal neither echoes, assembles lines nor sends
    // signals for keys, the sign that the key wait has switched it to raw
    // mode; a failure after `limit` or once the program has ended.
    ::testing::AssertionResult waitForRawMode(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Waits until the terminal no longer echoes, which is all that Wine's
    // console changes when it takes the terminal over.
    ::testing::AssertionResult waitForEchoOff(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Waits for the program to end; kills it after `limit`.
    ProcessEnd waitForEnd(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // True while the program is still running.
    bool running();
    // Sends `signalNumber` to the program, unless it has ended: the test
    // itself, when the program leads the session; else the shell, its
    // parent, when asked.
    void sendSignal(int signalNumber);
    // Waits until the program has taken every signal sent to it and is
    // blocked in a call, asleep: its handlers have run to the end. A failure
    // after `limit`, or once it has ended.
    ::testing::AssertionResult waitForBlocked(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // The same, blocked in read() (the key wait's read of a key's first byte).
    ::testing::AssertionResult waitForReadingIdle(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // True when the program is blocked in read() now, with no signal
    // pending: it has written all it will before it gets more input.
    bool idleInRead() const;
    // What the program has read and written so far, as the kernel counts it.
    Io io() const;
    // Waits until the program is stopped; the signal that stopped it, or 0
    // and why when it has not stopped within `limit` or has ended. Needs
    // SessionLeader::shell or backgroundShell.
    JobStop waitForStop(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Has the shell continue the stopped program as its foreground job
    // (`fg`), or leave the terminal to itself and continue it in the
    // background (`bg`). Needs SessionLeader::shell or backgroundShell.
    void continueInForeground();
    void continueInBackground();
    // Sets the terminal's mode, as a shell puts its own back when a job stops.
    void setMode(const termios& mode);
    // Closes the terminal's master end, as a terminal window that is closed
    // does: the terminal hangs up and goes away.
    void hangUp();

    // Everything the terminal showed so far, with its CR LF line ends as LF.
    std::string screen() const;
    // The terminal's mode now.
    termios mode() const;
    // The terminal's mode before the program started.
    const termios& modeAtStart() const { return modeAtStart_; }
    // Bytes typed that nobody has read yet, partial lines included.
    int unreadInput() const;

private:
    // Reads the screen until `shows` holds; `what` names it for a failure.
    ::testing::AssertionResult awaitScreen(const std::string& what,
                                           const std::function<bool(const std::string&)>& shows,
                                           std::chrono::milliseconds limit);
    // Waits until none of `flags` is set in the terminal's local modes.
    ::testing::AssertionResult awaitLocalFlagsOff(const std::string& what, tcflag_t flags,
                                                  std::chrono::milliseconds limit);
    // Waits until the program is blockedIn(call), or a failure.
    ::testing::AssertionResult awaitBlockedIn(const std::string& what, long long call,
                                              std::chrono::milliseconds limit);
    // Moves what the program wrote since the last call into the screen,
    // waiting up to `limit` for it to write or for a report of the shell.
    void collectOutput(std::chrono::milliseconds limit);
    // Moves all that the terminal holds into the screen; fails the set-up
    // when the terminal still gives more after a time.
    void collectAllOutput();
    // The shell; fails the set-up, naming `what` needs it, without one.
    StandInShell& shell(const char* what);

    UniqueDescriptor master_;
    UniqueDescriptor terminal_;
    ChildProcess program_;                // with SessionLeader::program
    std::unique_ptr<StandInShell> shell_; // otherwise
    pid_t job_ = -1;                      // the program, which cannot be reaped while the session lives
    bool ended_ = false;
    ProcessEnd end_;
    termios modeAtStart_{};
    std::string screen_;
};

// `text` with each CR LF turned into LF; a lone CR or LF stays.
std::string foldLineEnds(const std::string& text);

// True when two terminal modes agree in every flag and control character.
bool sameMode(const termios& a, const termios& b);
