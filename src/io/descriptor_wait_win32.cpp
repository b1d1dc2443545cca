#include "io/descriptor_wait.h"

bool waitIfItWouldBlock(int /*descriptor*/, Transfer /*transfer*/)
{
    // The C runtime's descriptors on Windows are never non-blocking: a
    // failed call there is a real failure.
    return false;
}
