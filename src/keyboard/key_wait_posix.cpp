// The closing key wait on a POSIX terminal: the controlling terminal is the
// console keyboard, read raw one key at a time.

#include "io/interrupted_retry.h"
#include "keyboard/ending_signals_posix.h"
#include "keyboard/key_sequence.h"
#include "keyboard/key_wait.h"
#include "keyboard/raw_terminal_posix.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/select.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vexlar {

namespace {

// How long the bytes of one key may trail its first byte. Terminals send a
// key's escape sequence in one go; a lone ESC followed by silence is Escape.
constexpr int keyTailMilliseconds = 100;

// Signals whose default action stops the process: sent from outside
// (Ctrl+Z is a key during the wait), or by the terminal to a background
// process group that reads it. Each puts the mode back for the time of the
// stop, so the shell gets the terminal as it was.
constexpr int stopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

// The console keyboard, opened on the first wait and kept open; -1 when it
// cannot be had.
int openConsoleKeyboard()
{
    static const int fd = [] {
        int opened = retryInterrupted([] { return open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC); });
        // select() watches only descriptors below FD_SETSIZE: move a higher
        // one down when a lower number is free.
        if (opened >= FD_SETSIZE) {
            const int lower = fcntl(opened, F_DUPFD_CLOEXEC, 0);
            if (lower >= 0 && lower < FD_SETSIZE) {
                close(opened);
                opened = lower;
            } else if (lower >= 0) {
                close(lower);
            }
        }
        return opened;
    }();
    return fd;
}

// For every signal that ends the process (endingSignals()), whether sent by
// kill(1), a closed terminal or a timer (Ctrl+C and friends no longer send
// them), or raised by a fault of the process itself.
extern "C" void restoreAndEnd(int signalNumber)
{
    leaveRawMode();
    // Back at its default action (SA_RESETHAND does so already, but POSIX
    // lets a system keep SIGILL and SIGTRAP), a fault that recurs as the
    // handler returns ends the process instead of calling it again.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(signalNumber, &byDefault, nullptr);
    // Raised again, the signal ends the process by its default action, at
    // once or as the handler returns: the exit status shows it, and a core is
    // dumped where the default dumps one.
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
    // Also after a SIGSTOP, which no handler sees: the shell may have put
    // its own mode on the terminal meanwhile.
    resumeRawMode();
}

// Installs the handlers of the wait for as long as it lives, leaving alone
// any signal the process was told to ignore.
class WaitSignalGuard {
public:
    WaitSignalGuard()
    {
        sigset_t none;
        sigemptyset(&none);
        for (const int signalNumber : endingSignals())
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
        for (const auto& [signalNumber, previous] : taken_)
            sigaction(signalNumber, &previous, nullptr);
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
        if (sigaction(signalNumber, &installed, nullptr) == 0)
            taken_.emplace_back(signalNumber, previous);
    }

    std::vector<std::pair<int, struct sigaction>> taken_;
};

// Reads one byte; false on end of file or error (a hung-up terminal).
bool readByte(int fd, char& byte)
{
    return retryInterrupted([&] { return read(fd, &byte, 1); }) == 1;
}

// True when a byte arrives within `milliseconds`. select(), not poll():
// some systems' poll() cannot watch a terminal. A signal that interrupts the
// wait (a stop and continue) starts the time anew, as the terminal was the
// shell's meanwhile.
bool byteArrives(int fd, int milliseconds)
{
    if (fd >= FD_SETSIZE)
        return false; // only with every lower descriptor taken: the key is its first byte
    fd_set watched;
    timeval limit{};
    // select may change both the set and the time limit: each try starts
    // from the whole of both.
    return retryInterrupted([&] {
               FD_ZERO(&watched);
               FD_SET(fd, &watched);
               limit = timeval{milliseconds / 1000, (milliseconds % 1000) * 1000};
               return select(fd + 1, &watched, nullptr, nullptr, &limit);
           }) > 0;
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

} // namespace vexlar
