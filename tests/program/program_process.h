#pragma once

// Starting the built calculator as a process: with no terminal at all, or
// inside a pseudo-terminal that the test owns and types into. A call that
// fails while a run is set up (openpty, pipe, fork, a temporary file) throws
// std::system_error naming the call and its error (support/set_up_failure.h),
// which fails the test at once.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>
#include <sys/types.h>
#include <termios.h>

// How a finished process ended.
struct ProcessEnd {
    bool finished = false; // false when it had to be killed after a time-out
    bool exited = false;   // ended by returning or exit()
    int exitStatus = -1;   // with exited
    int signal = 0;        // the signal that ended it otherwise
};

// The standard output of one finished run of a command (the calculator or
// any tool) and how it ended.
struct CommandRun {
    std::string output;
    ProcessEnd end;
};

// True when a run ended by itself with status 0.
inline bool succeeded(const CommandRun& run)
{
    return run.end.finished && run.end.exited && run.end.exitStatus == 0;
}

// A program and its arguments, as exec takes them.
using Command = std::vector<std::string>;

// `program` run directly, or under the command whose blank-separated words
// the environment variable VEXLAR_PROGRAM_RUNNER holds (valgrind and its
// options, say, or an emulator for a program built for another processor).
Command programCommand(const std::string& program);

// The calculator under test, under the runner as in programCommand(): the
// program that this build made, or in its place the command whose
// blank-separated words the environment variable VEXLAR_PROGRAM holds (an
// emulator and a program built for another processor, say).
Command calculatorCommand();

// Signals that a started program finds ignored, as under nohup; it finds
// every other signal that ends a program (hang-up, interrupt, quit,
// termination, broken pipe) at its default action, whatever the test's own.
using IgnoredSignals = std::vector<int>;

// What an unattended program's standard input is.
enum class EntriesFrom {
    file,                     // a file holding the input
    tricklingPipe,            // a pipe that delivers the input one byte at a time, with pauses
    nonBlockingTricklingPipe, // the same, its reading end set non-blocking, as another
                              // program may leave a shared descriptor
    closed,                   // no descriptor 0 at all; the input goes unused
    directory,                // a directory, which reading fails on; the input goes unused
    devNull,                  // /dev/null, empty; the input goes unused
};

// What an unattended program's standard output is.
enum class OutputTo {
    pipe,                // a pipe that the test reads as it comes
    fullPipe,            // a pipe already full when the program starts, read only after a pause
    nonBlockingFullPipe, // the same, its writing end set non-blocking
    closed,              // no descriptor 1 at all
    devFull,             // /dev/full, on which every write fails for want of space
    brokenPipe,          // a pipe whose reading end nobody holds
};

// How an unattended program is connected; by default, as a file redirection
// and a pipe to the test.
struct Plumbing {
    EntriesFrom entries = EntriesFrom::file;
    OutputTo output = OutputTo::pipe;
    IgnoredSignals ignored;
};

// Runs `command` in a session of its own (no controlling terminal), with
// `input` as its standard input's contents, and collects its standard output
// (nothing, unless that is a pipe the test can read). Kills it if it has not
// ended within `limit`.
CommandRun runWithoutTerminal(const std::string& input, const Command& command,
                              std::chrono::milliseconds limit = std::chrono::seconds(10),
                              const Plumbing& plumbing = {});

// A program running in a session of its own, with no terminal, while the
// test goes on: standard input from /dev/null, standard output into a pipe
// that the test may read, standard error to /dev/null. Killed if it still
// runs when the object goes.
class BackgroundProcess {
public:
    explicit BackgroundProcess(const Command& command);
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    // Reads standard output up to the next line end, which `line` is
    // without; false when no whole line came within `limit`.
    bool readLine(std::string& line, std::chrono::milliseconds limit);
    // True while the program is still running.
    bool running();
    // Waits for the program to end; kills it after `limit`.
    ProcessEnd waitForEnd(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Sends `signalNumber` to the program.
    void sendSignal(int signalNumber);

private:
    pid_t child_ = -1;
    int output_ = -1;
    std::string unread_;
    bool reaped_ = false;
    ProcessEnd end_;
};

// What leads the session of a program started in a pseudo-terminal.
enum class SessionLeader {
    // The program itself, as when a terminal window starts it. No shell
    // controls its process group, so the kernel drops the stop signals sent
    // to it.
    program,
    // A stand-in for a job-control shell, which runs the program as its
    // foreground job in a process group of its own, takes the terminal back
    // when the job stops, and continues it in the foreground or background
    // when told. It never changes the terminal's mode.
    shell,
    // The same stand-in shell with the program started as its background
    // job (`vexlar-calc < city.txt &`): the job's standard input is a file,
    // and the shell holds the terminal in its prompt mode, which its line
    // editor uses (no echo, no line assembly), from before the job starts
    // and again whenever the job stops. At `fg` it puts its cooked mode (the
    // one of modeAtStart()) back before it continues the job.
    backgroundShell,
};

// A program (the calculator unless told otherwise) running in a new session
// whose controlling terminal is a pseudo-terminal. The test keeps the terminal's own end open as well, to
// read its mode and what is left unread on it.
class TerminalSession {
public:
    using Clock = std::chrono::steady_clock;

    // Starts `command`, with the signals `ignored` ignored; standard input,
    // output and error are the terminal, but for SessionLeader::backgroundShell,
    // which gives the program a file holding `entries` as standard input.
    explicit TerminalSession(const Command& command = calculatorCommand(), const IgnoredSignals& ignored = {},
                             SessionLeader leader = SessionLeader::program, const std::string& entries = {});
    // Kills the calculator if it still runs and closes both ends.
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Types `bytes` as keys.
    void type(const std::string& bytes);
    // Reads the screen until it ends with `text`; false after `limit`.
    bool waitForScreenEnding(const std::string& text,
                             std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Reads the screen until `shows` holds for it (CR LF folded as in
    // screen()); false after `limit`.
    bool waitForScreen(const std::function<bool(const std::string&)>& shows,
                       std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Waits until the terminal neither echoes, assembles lines nor sends
    // signals for keys, the sign that the key wait has switched it to raw
    // mode; false after `limit`.
    bool waitForRawMode(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Waits until the terminal no longer echoes, which is all that Wine's
    // console changes when it takes the terminal over; false after `limit`.
    bool waitForEchoOff(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Waits for the calculator to end; kills it after `limit`.
    ProcessEnd waitForEnd(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // True while the calculator is still running.
    bool running();
    // Sends `signalNumber` to the calculator.
    void sendSignal(int signalNumber);
    // Waits until the calculator has taken every signal sent to it and is
    // blocked in a call, asleep: its handlers have run to the end. False
    // after `limit`, or when it is not running.
    bool waitForBlocked(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // The same, blocked in read() (the key wait's read of a key's first byte).
    bool waitForReadingIdle(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // True when the calculator is blocked in read() now, with no signal
    // pending: it has written all it will before it gets more input.
    bool idleInRead() const;
    // What the calculator has read and written so far, as the kernel counts it.
    struct Io {
        std::size_t readCalls = 0;    // read() calls that returned
        std::size_t bytesWritten = 0; // bytes it wrote, to the terminal and elsewhere
    };
    Io io() const;
    // Waits until the calculator is stopped and returns the signal that
    // stopped it; 0 when it has not stopped within `limit`, or has ended.
    // Needs SessionLeader::shell or backgroundShell.
    int waitForStop(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Has the shell continue the stopped calculator as its foreground job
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
    // The terminal's mode before the calculator started.
    const termios& modeAtStart() const { return modeAtStart_; }
    // Bytes typed that nobody has read yet, partial lines included.
    int unreadInput() const;

private:
    // Moves what the calculator wrote since the last call into the screen,
    // waiting up to `limit` for it to write or for a report of the shell.
    void collectOutput(std::chrono::milliseconds limit);
    // Moves all that the terminal holds into the screen.
    void collectAllOutput();
    // True when the calculator is blocked with no signal pending and, when
    // `call` is not -1, blocked in the system call of that number.
    bool blockedIn(long long call) const;
    // Waits until blockedIn(call); false after `limit` or once it has ended.
    bool waitForBlockedIn(long long call, std::chrono::milliseconds limit);
    // Takes the shell's first report: its job's process id. Fails the set-up
    // when the shell's fork failed, or it ended or said nothing in time.
    pid_t takeJobStart();
    // Takes the next change of the job's state that the shell reports, for
    // up to `limit`; false when none came. Fails the set-up when the shell
    // has ended without reporting the job's end.
    bool takeJobReport(std::chrono::milliseconds limit);
    // Reaps the shell, which has closed its end of the reports, and says how
    // it ended.
    std::string reapEndedShell();
    // Tells the shell to continue the job, in the foreground or not.
    void askShell(char request);

    int master_ = -1;
    int terminal_ = -1;
    pid_t child_ = -1;       // the calculator
    pid_t shell_ = -1;       // the stand-in shell, with SessionLeader::shell
    bool shellEnded_ = false; // the shell has ended and been reaped
    int jobReports_ = -1;    // from the shell: the job's wait statuses
    int shellRequests_ = -1; // to the shell: what to do with the job
    int stopSignal_ = 0;     // the signal that stopped the job, while it is stopped
    bool reaped_ = false;
    ProcessEnd end_;
    termios modeAtStart_{};
    std::string screen_;
};

// Writes all of `bytes` to `fd`, a write that takes part of them continued;
// a write that fails fails the set-up, named `call` ("write (the program's
// input)").
void writeAll(int fd, const std::string& bytes, const char* call);

// `text` with each CR LF turned into LF; a lone CR or LF stays.
std::string foldLineEnds(const std::string& text);

// True when two terminal modes agree in every flag and control character.
bool sameMode(const termios& a, const termios& b);
