#pragma once

#include <vector>

// The signals whose default action ends the process (terminates it, with a
// core dump or without) and that a handler may be installed for: every
// signal number from 1 to the system's highest, real-time ones included,
// but those that by default are ignored, stop or continue the process,
// SIGKILL, and the numbers the C library keeps for itself. In ascending
// order.
std::vector<int> endingSignals();
