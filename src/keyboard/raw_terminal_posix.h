#pragma once

// Raw input on a POSIX terminal, for as long as the closing wait lasts. Each
// time raw mode is switched on, in the terminal's foreground, the mode found
// there is saved, and that is the one put back: for good when the wait ends,
// and for the time being whenever the process is stopped. Every function here
// may be called from a signal handler, and none of them stops the process for
// using the terminal from a background process group.

namespace vexlar {

// Switches the terminal `fd` to raw input: no line assembly, no echo, no
// signal or flow-control keys, one byte at a time; input already pending is
// discarded. Raw mode is then wanted until leaveRawMode(). In a background
// process group the mode is neither saved nor changed: that waits for
// resumeRawMode() in the foreground. Returns false, changing nothing, when
// `fd` is not a terminal or its mode cannot be read or set.
bool enterRawMode(int fd);

// Puts back the saved mode and ends raw mode for good. Does nothing when raw
// mode is not wanted, so every exit path may call it.
void leaveRawMode();

// Puts back the saved mode while the process is stopped; raw mode stays
// wanted, for resumeRawMode(). Does nothing when raw mode is not on.
void suspendRawMode();

// Switches raw mode on again after the process was continued, when it is
// wanted and the process is in the terminal's foreground, saving the mode
// found then (the shell's) as the one to put back; input that came meanwhile
// is discarded. A terminal still in the wait's raw mode (after SIGSTOP, which
// no handler sees) is left as it is. In the background it does nothing:
// reading the terminal stops the process there, and the next continue comes
// back here.
void resumeRawMode();

} // namespace vexlar
