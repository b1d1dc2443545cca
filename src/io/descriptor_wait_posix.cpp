#include "io/descriptor_wait.h"

#include "io/interrupted_retry.h"

#include <cerrno>
#include <sys/select.h>

namespace vexlar {

namespace {

bool wouldBlock(int error)
{
    // POSIX allows the two names to differ; on Linux they are one.
    return error == EAGAIN || error == EWOULDBLOCK;
}

} // namespace

bool waitIfWouldBlock(int error, int descriptor, Direction direction)
{
    if (!wouldBlock(error) || descriptor < 0 || descriptor >= FD_SETSIZE)
        return false;
    // select(), not poll(): some systems' poll() cannot watch a terminal, and
    // answers at once that it cannot, so a wait with it would spin. A
    // descriptor that ends or fails is reported ready too, and the repeated
    // call then says so: the wait cannot spin.
    fd_set watched;
    const bool reading = direction == Direction::reading;
    // With no time limit, select returns only with a ready descriptor or an
    // error; the set is filled anew for each try, as select changes it.
    return retryInterrupted([&] {
               FD_ZERO(&watched);
               FD_SET(descriptor, &watched);
               return select(descriptor + 1, reading ? &watched : nullptr, reading ? nullptr : &watched,
                             nullptr, nullptr);
           }) > 0;
}

} // namespace vexlar
