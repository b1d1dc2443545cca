#include "keyboard/raw_terminal_posix.h"

#include "io/interrupted_retry.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <termios.h>
#include <unistd.h>

namespace vexlar {

namespace {

// Shared with the signal handlers. Each function below blocks every signal
// while it reads or changes them, so a handler never sees them half done.
int rawFd = -1;
termios savedMode;                            // the mode found when raw mode was last switched on
termios rawMode;                              // savedMode with raw input
volatile std::sig_atomic_t rawModeWanted = 0; // between enterRawMode() and leaveRawMode()
volatile std::sig_atomic_t rawModeOn = 0;     // the terminal is in raw mode now

// Blocks every signal that can be blocked for as long as it lives, and keeps
// errno as it was, so that a signal handler may use it. With SIGTTOU blocked
// a mode change from a background process group goes through instead of
// stopping the process.
class SignalsHeld {
public:
    SignalsHeld() : savedErrno_(errno)
    {
        sigset_t all;
        sigfillset(&all);
        sigprocmask(SIG_BLOCK, &all, &previous_);
    }
    ~SignalsHeld()
    {
        sigprocmask(SIG_SETMASK, &previous_, nullptr);
        errno = savedErrno_;
    }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    int savedErrno_;
    sigset_t previous_;
};

// Called from signal handlers too: tcsetattr is async-signal-safe, and so is
// the retry around it.
int setModeRetrying(int fd, int when, const termios& mode)
{
    return retryInterrupted([&] { return tcsetattr(fd, when, &mode); });
}

// True when the process group owns the terminal's foreground, where a user
// types into it.
bool inForeground(int fd)
{
    return tcgetpgrp(fd) == getpgrp();
}

// `found` with raw input in place of its own.
termios rawFrom(const termios& found)
{
    termios raw = found;
    // No break-to-signal, no CR-to-NL mapping, no parity check, no stripping
    // of the eighth bit, and no Ctrl+S / Ctrl+Q flow control.
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON | IXOFF);
    // No echo, no line assembly, no Ctrl+V style extensions, and no signal
    // keys: Ctrl+C, Ctrl+Z and Ctrl+\ arrive as bytes.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    // A read returns as soon as one byte is there, with no timer.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

bool sameMode(const termios& a, const termios& b)
{
    if (a.c_iflag != b.c_iflag || a.c_oflag != b.c_oflag || a.c_cflag != b.c_cflag || a.c_lflag != b.c_lflag)
        return false;
    for (std::size_t i = 0; i < NCCS; ++i)
        if (a.c_cc[i] != b.c_cc[i])
            return false;
    return true;
}

// Saves the mode the terminal has now, which is the one to put back, and
// switches to raw input derived from it; TCSAFLUSH also discards what was
// typed before the switch. A continue that follows no stop, or a stop that
// no handler saw (SIGSTOP) and after which nobody changed the mode, finds
// the wait's own raw mode still on: then there is nothing to save, and what
// was typed meanwhile was typed into the wait and stays.
bool saveModeAndSwitchToRaw()
{
    termios found;
    if (tcgetattr(rawFd, &found) != 0)
        return false;
    if (rawModeOn && sameMode(found, rawMode))
        return true;
    savedMode = found;
    rawMode = rawFrom(found);
    // On before the switch: a fault that comes as soon as the terminal is
    // raw, on another thread that this one's held signals do not cover,
    // still puts the saved mode back.
    const std::sig_atomic_t wasOn = rawModeOn;
    rawModeOn = 1;
    if (setModeRetrying(rawFd, TCSAFLUSH, rawMode) != 0) {
        rawModeOn = wasOn;
        return false;
    }
    return true;
}

void putSavedModeBack()
{
    if (!rawModeOn)
        return;
    setModeRetrying(rawFd, TCSANOW, savedMode);
    rawModeOn = 0;
}

} // namespace

bool enterRawMode(int fd)
{
    const SignalsHeld held;
    if (rawModeWanted || !isatty(fd))
        return false;
    rawFd = fd;
    // In the background the mode is the shell's, not the one to put back:
    // it is saved once the process is continued in the foreground.
    if (inForeground(fd) && !saveModeAndSwitchToRaw())
        return false;
    rawModeWanted = 1;
    return true;
}

void leaveRawMode()
{
    const SignalsHeld held;
    rawModeWanted = 0;
    putSavedModeBack();
}

void suspendRawMode()
{
    const SignalsHeld held;
    putSavedModeBack();
}

void resumeRawMode()
{
    const SignalsHeld held;
    if (rawModeWanted && inForeground(rawFd))
        saveModeAndSwitchToRaw();
}

} // namespace vexlar
