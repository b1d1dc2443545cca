#include "io/descriptor_wait.h"

namespace vexlar {

bool waitIfWouldBlock(int /*error*/, int /*descriptor*/, Direction /*direction*/)
{
    // The C runtime's descriptors on Windows are never non-blocking: a
    // failed call there is a real failure.
    return false;
}

} // namespace vexlar
