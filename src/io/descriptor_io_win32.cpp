// The C runtime's own names for the calls, which MSVC's and MinGW-w64's
// runtimes both have (MSVC has no <unistd.h>, and calls read() and write()
// deprecated).

#include "io/descriptor_io.h"

#include <io.h>

namespace vexlar {

std::ptrdiff_t readDescriptor(int descriptor, char* into, unsigned int count)
{
    return ::_read(descriptor, into, count);
}

std::ptrdiff_t writeDescriptor(int descriptor, const char* text, unsigned int count)
{
    return ::_write(descriptor, text, count);
}

} // namespace vexlar
