#pragma once

#include <vector>

namespace vexlar {

// The signals whose default action on this system ends the process
// (terminates it, with a core dump or without) and that a handler may be
// installed for, in ascending order: the classic signals of the system's
// family as its own headers define them, then every real-time signal where
// the system has them. A signal whose default action here is to be ignored,
// to stop or to continue the process is not among them (SIGIO on macOS and
// the BSDs, say, or SIGINFO), nor SIGKILL, which no handler can take.
std::vector<int> endingSignals();

} // namespace vexlar
