#include "io/descriptor_wait.h"

#include "io/interrupted_retry.h"

#include <cerrno>
#include <poll.h>

namespace {

bool wouldBlock(int error)
{
    // POSIX allows the two names to differ; on Linux they are one.
    return error == EAGAIN || error == EWOULDBLOCK;
}

} // namespace

bool waitIfWouldBlock(int error, int descriptor, Direction direction)
{
    if (!wouldBlock(error))
        return false;
    // A descriptor that ends or fails is reported ready too, and the repeated
    // call then says so: the wait cannot spin.
    pollfd watch{descriptor, static_cast<short>(direction == Direction::reading ? POLLIN : POLLOUT), 0};
    // With no time limit, poll returns only with a ready descriptor or an
    // error.
    return retryInterrupted([&] { return ::poll(&watch, 1, -1); }) > 0;
}
