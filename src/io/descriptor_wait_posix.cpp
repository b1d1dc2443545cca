#include "io/descriptor_wait.h"

#include "io/interrupted_retry.h"

#include <cerrno>
#include <sys/select.h>

namespace {

bool wouldBlock(int error)
{
    // POSIX allows the two names to differ; on Linux they are one.
    return error == EAGAIN || error == EWOULDBLOCK;
}

} // namespace

bool waitIfWouldBlock(int error, int descriptor, Direction direction)
{
    if (!wouldBlock(errno) || descriptor < 0 || descriptor >= FD_SETSIZE)
        return false;
    // select(), not poll(): some systems' poll() cannot watch a terminal, and
    // answers at once that it cannot, so a wait with it would spin. A
    // descriptor that ends or fails is reported ready too, and the repeated
    // call then says so: the wait cannot spin.
    for (;;) {
        fd_set watched;
        FD_ZERO(&watched);
        FD_SET(descriptor, &watched);
        const bool reading = transfer == Transfer::reading;
        const int ready = select(descriptor + 1, reading ? &watched : nullptr, reading ? nullptr : &watched,
                                 nullptr, nullptr);
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}
