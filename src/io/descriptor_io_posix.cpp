/*
 * Passes each call straight to POSIX read() and write() on the given descriptor, returning their
 * results unchanged, errno included.
 */
#include "io/descriptor_io.h"

#include <unistd.h>

namespace vexlar {

std::ptrdiff_t readDescriptor(int descriptor, char* into, unsigned int count)
{
    return ::read(descriptor, into, count);
}

std::ptrdiff_t writeDescriptor(int descriptor, const char* text, unsigned int count)
{
    return ::write(descriptor, text, count);
}

} // namespace vexlar
