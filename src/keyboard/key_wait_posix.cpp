// The closing key wait on a POSIX terminal: the controlling terminal is the
// console keyboard, read raw one key at a time.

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
constexpr std::size_t endingSignalCount = sizeof endingSignals / sizeof endingSignals[0];

// The console keyboard, opened on the first wait and kept open; -1 when it
// cannot be had.
int openConsoleKeyboard()
{
    static const int fd = [] {
        int opened;
        do
            opened = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        while (opened < 0 && errno == EINTR);
        return opened;
    }();
    return fd;
}

extern "C" void restoreAndEnd(int signalNumber)
{
    leaveRawMode();
    // The handler was installed one-shot, so the signal's own default action
    // ends the process once the handler returns: the exit status shows it.
    std::raise(signalNumber);
}

// Installs restoreAndEnd for the ending signals for as long as it lives,
// leaving alone any signal the process was told to ignore.
class EndingSignalGuard {
public:
    EndingSignalGuard()
    {
        struct sigaction handler {};
        handler.sa_handler = restoreAndEnd;
        sigemptyset(&handler.sa_mask);
        handler.sa_flags = SA_RESETHAND;
        for (std::size_t i = 0; i < endingSignalCount; ++i) {
            sigaction(endingSignals[i], nullptr, &previous_[i]);
            if (previous_[i].sa_handler != SIG_IGN)
                sigaction(endingSignals[i], &handler, nullptr);
        }
    }
    ~EndingSignalGuard()
    {
        for (std::size_t i = 0; i < endingSignalCount; ++i)
            sigaction(endingSignals[i], &previous_[i], nullptr);
    }
    EndingSignalGuard(const EndingSignalGuard&) = delete;
    EndingSignalGuard& operator=(const EndingSignalGuard&) = delete;

private:
    struct sigaction previous_[endingSignalCount];
};

// Reads one byte; false on end of file or error (a hung-up terminal).
bool readByte(int fd, char& byte)
{
    for (;;) {
        const ssize_t got = read(fd, &byte, 1);
        if (got == 1)
            return true;
        if (got == 0 || errno != EINTR)
            return false;
    }
}

// True when a byte arrives within `milliseconds`.
bool byteArrives(int fd, int milliseconds)
{
    pollfd watch{fd, POLLIN, 0};
    for (;;) {
        const int ready = poll(&watch, 1, milliseconds);
        if (ready >= 0)
            return ready > 0 && (watch.revents & POLLIN) != 0;
        if (errno != EINTR)
            return false;
    }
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
    EndingSignalGuard restoreOnSignal;
    if (!enterRawMode(fd))
        return;
    readOneKey(fd);
    leaveRawMode();
}
