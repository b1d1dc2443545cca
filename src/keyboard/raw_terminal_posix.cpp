#include "keyboard/raw_terminal_posix.h"

#include <cerrno>
#include <csignal>
#include <termios.h>
#include <unistd.h>

namespace {

// Shared with the signal path, so plain globals of async-signal-safe types.
int rawFd = -1;
termios savedMode;
volatile std::sig_atomic_t rawModeOn = 0;

int setModeRetrying(int fd, int when, const termios& mode)
{
    int result;
    do
        result = tcsetattr(fd, when, &mode);
    while (result != 0 && errno == EINTR);
    return result;
}

} // namespace

bool enterRawMode(int fd)
{
    if (rawModeOn || !isatty(fd) || tcgetattr(fd, &savedMode) != 0)
        return false;

    termios raw = savedMode;
    // No break-to-signal, no CR-to-NL mapping, no parity check, no stripping
    // of the eighth bit, and no Ctrl+S / Ctrl+Q flow control.
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON | IXOFF);
    // No echo, no line assembly, no Ctrl+V style extensions, and no signal
    // keys: Ctrl+C, Ctrl+Z and Ctrl+\ arrive as bytes.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    // A read returns as soon as one byte is there, with no timer.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;

    rawFd = fd;
    // Set before the switch, so a signal arriving during it still restores.
    rawModeOn = 1;
    // TCSAFLUSH also discards what was typed before the wait began.
    if (setModeRetrying(fd, TCSAFLUSH, raw) != 0) {
        rawModeOn = 0;
        return false;
    }
    return true;
}

void leaveRawMode()
{
    if (!rawModeOn)
        return;
    const int savedErrno = errno;
    setModeRetrying(rawFd, TCSANOW, savedMode);
    rawModeOn = 0;
    errno = savedErrno;
}
