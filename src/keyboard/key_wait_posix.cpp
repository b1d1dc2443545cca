// The closing key wait on a POSIX terminal: the controlling terminal is the
// console keyboard, read raw one key at a time.

#include "io/interrupted_retry.h"
#include "keyboard/key_sequence.h"
#include "keyboard/key_wait.h"
#include "keyboard/raw_terminal_posix.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

// How long the bytes of one key may trail its first byte. Terminals send a
// key's escape sequence in one go; a lone ESC followed by silence is Escape.
constexpr int keyTailMilliseconds = 100;

// Signals whose default action ends the process, as they may come during the
// wait: each puts the terminal's mode back first. Ctrl+C and friends no
// longer send them, but kill(1), a closed terminal or a timer still can.
constexpr int endingSignals[] = {SIGTERM, SIGHUP,    SIGQUIT, SIGINT,  SIGUSR1, SIGUSR2,
                                 SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ};

// Signals whose default action stops the process: sent from outside
// (Ctrl+Z is a key during the wait), or by the terminal to a background
// process group that reads it. Each puts the mode back for the time of the
// stop, so the shell gets the terminal as it was.
constexpr int stopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

// The console keyboard, opened on the first wait and kept open; -1 when it
// cannot be had.
int openConsoleKeyboard()
{
    static const int fd = retryInterrupted([] { return open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC); });
    return fd;
}

extern "C" void restoreAndEnd(int signalNumber)
{
    leaveRawMode();
    // The handler was installed one-shot, so the signal's own default action
    // ends the process once the handler returns: the exit status shows it.
    std::raise(signalNumber);
}

// Stops the process as `signalNumber`, whose handler is running, does by
// default, and returns once the process is continued.
void stopAsByDefault(int signalNumber)
{
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    struct sigaction handler;
    sigaction(signalNumber, &byDefault, &handler);
    // The signal is blocked while its handler runs: raised now, it waits
    // until it is unblocked and then stops the process at once.
    std::raise(signalNumber);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    sigaction(signalNumber, &handler, nullptr);
}

extern "C" void restoreAndStop(int signalNumber)
{
    const int savedErrno = errno;
    suspendRawMode();
    stopAsByDefault(signalNumber);
    // Continued, or not stopped at all: the kernel drops a stop signal for a
    // process group that no shell controls.
    resumeRawMode();
    errno = savedErrno;
}

extern "C" void resumeAfterContinue(int)
{
    // Also after a SIGSTOP, which no handler sees: the shell has put its own
    // mode on the terminal meanwhile.
    resumeRawMode();
}

// Every ending and stop signal, and SIGCONT.
constexpr std::size_t handledSignalCount =
    sizeof endingSignals / sizeof endingSignals[0] + sizeof stopSignals / sizeof stopSignals[0] + 1;

// Installs the handlers of the wait for as long as it lives, leaving alone
// any signal the process was told to ignore.
class WaitSignalGuard {
public:
    WaitSignalGuard()
    {
        sigset_t none;
        sigemptyset(&none);
        for (const int signalNumber : endingSignals)
            take(signalNumber, restoreAndEnd, SA_RESETHAND, none);
        // No continue may switch raw mode on between the restore and the
        // stop. The wait's read goes on after the handler.
        sigset_t heldWhileStopping = none;
        sigaddset(&heldWhileStopping, SIGCONT);
        for (const int signalNumber : stopSignals)
            sigaddset(&heldWhileStopping, signalNumber);
        for (const int signalNumber : stopSignals)
            take(signalNumber, restoreAndStop, SA_RESTART, heldWhileStopping);
        // Even when ignored, SIGCONT continues the process, and raw mode
        // must come back then.
        take(SIGCONT, resumeAfterContinue, SA_RESTART, none, true);
    }
    ~WaitSignalGuard()
    {
        for (std::size_t i = 0; i < taken_; ++i)
            sigaction(signals_[i], &previous_[i], nullptr);
    }
    WaitSignalGuard(const WaitSignalGuard&) = delete;
    WaitSignalGuard& operator=(const WaitSignalGuard&) = delete;

private:
    void take(int signalNumber, void (*handler)(int), int flags, const sigset_t& mask,
              bool evenIfIgnored = false)
    {
        struct sigaction previous;
        if (sigaction(signalNumber, nullptr, &previous) != 0 ||
            (previous.sa_handler == SIG_IGN && !evenIfIgnored))
            return;
        struct sigaction installed {};
        installed.sa_handler = handler;
        installed.sa_mask = mask;
        installed.sa_flags = flags;
        signals_[taken_] = signalNumber;
        previous_[taken_] = previous;
        ++taken_;
        sigaction(signalNumber, &installed, nullptr);
    }

    int signals_[handledSignalCount];
    struct sigaction previous_[handledSignalCount];
    std::size_t taken_ = 0;
};

// Reads one byte; false on end of file or error (a hung-up terminal).
bool readByte(int fd, char& byte)
{
    return retryInterrupted([&] { return read(fd, &byte, 1); }) == 1;
}

// True when a byte arrives within `milliseconds`.
bool byteArrives(int fd, int milliseconds)
{
    pollfd watch{fd, POLLIN, 0};
    // Interrupted, the wait starts over with its whole time: a signal that
    // the wait handles and goes on from is rare enough.
    return retryInterrupted([&] { return poll(&watch, 1, milliseconds); }) > 0 &&
           (watch.revents & POLLIN) != 0;
}

// Takes every byte of one key press, so none of it is left for the shell.
void readOneKey(int fd)
{
    std::string key;
    char byte;
    if (!readByte(fd, byte))
        return;
    key += byte;
    while (!completesKey(key) && byteArrives(fd, keyTailMilliseconds) && readByte(fd, byte))
        key += byte;
}

} // namespace

void waitForKey()
{
    const int fd = openConsoleKeyboard();
    if (fd < 0)
        return;
    WaitSignalGuard restoreOnSignal;
    if (!enterRawMode(fd))
        return;
    readOneKey(fd);
    leaveRawMode();
}
