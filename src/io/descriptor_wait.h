#pragma once

// What a failed call on a descriptor was doing.
enum class Transfer { reading, writing };

// After a read or write on `descriptor` failed: when it failed only because
// the descriptor is non-blocking and was not ready (as another program may
// leave a shared one), waits until it is ready, has ended or has failed, and
// returns true, so that the call can be made again. False for any other
// failure.
bool waitIfItWouldBlock(int descriptor, Transfer transfer);
