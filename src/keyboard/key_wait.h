#pragma once

namespace vexlar {

// Waits for one key press on the console keyboard (not standard input) and
// discards it. Keys already pending when the wait begins do not count, and
// the keyboard's input mode is restored before returning. Returns at once
// when there is no console keyboard or it cannot be read.
void waitForKey();

} // namespace vexlar
