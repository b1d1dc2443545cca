#pragma once

namespace vexlar {

// Which way a failed call on a descriptor was moving bytes.
enum class Direction { reading, writing };

// After a read or write on `descriptor` failed with `error` (the errno that
// the call left): when it failed only because the descriptor is non-blocking
// and was not ready (as another program may leave a shared one), waits until
// it is ready, has ended or has failed, and returns true, so that the call
// can be made again. False for any other error.
bool waitIfWouldBlock(int error, int descriptor, Direction direction);

} // namespace vexlar
