// Where the held text goes on a system with descriptors: descriptor 1, on
// POSIX systems and through the C runtime on Windows. (The browser page has
// standard_output_sink_web.cpp.)

#include "io/standard_output_sink.h"

#include "io/descriptor_io.h"
#include "io/descriptor_wait.h"
#include "io/interrupted_retry.h"

#include <cerrno>
#include <climits>

namespace vexlar {

void StandardOutputSink::writeAll(const char* text, std::size_t length)
{
    while (length > 0) {
        // The C runtime on Windows takes an unsigned int count.
        const unsigned int count = length > INT_MAX ? INT_MAX : static_cast<unsigned int>(length);
        const auto written = retryInterrupted([&] { return writeDescriptor(1, text, count); });
        if (written < 0 && waitIfWouldBlock(errno, 1, Direction::writing))
            continue;
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

} // namespace vexlar
