// Where the entries' bytes come from on a system with descriptors:
// descriptor 0, on POSIX systems and through the C runtime on Windows. (The
// browser page has standard_input_source_web.cpp.)

#include "io/standard_input_source.h"

#include "io/descriptor_io.h"
#include "io/descriptor_wait.h"
#include "io/interrupted_retry.h"

#include <cerrno>
#include <climits>

namespace vexlar {

std::size_t StandardInputSource::readSome(char* into, std::size_t capacity)
{
    // The C runtime on Windows takes an unsigned int count.
    const unsigned int count = capacity > INT_MAX ? INT_MAX : static_cast<unsigned int>(capacity);
    for (;;) {
        const auto got = retryInterrupted([&] { return readDescriptor(0, into, count); });
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (!waitIfWouldBlock(errno, 0, Direction::reading))
            return 0;
    }
}

} // namespace vexlar
