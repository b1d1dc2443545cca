#pragma once

// Switches the terminal `fd` to raw input: no line assembly, no echo, no
// signal or flow-control keys, one byte at a time. Input already pending is
// discarded. The mode it replaces is saved for leaveRawMode(). Returns false,
// changing nothing, when `fd` is not a terminal or its mode cannot be set.
bool enterRawMode(int fd);

// Puts back the mode that enterRawMode() saved. Does nothing when raw mode is
// not on, so every exit path may call it; safe to call from a signal handler.
void leaveRawMode();
