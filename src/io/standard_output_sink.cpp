#include "io/standard_output_sink.h"

#include "io/descriptor_wait.h"
#include "io/interrupted_retry.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <unistd.h> // write(); MinGW-w64 provides it over the C runtime's _write, which turns
                    // each line feed into the console's CR LF as text mode does

StandardOutputSink::~StandardOutputSink()
{
    flush();
}

void StandardOutputSink::write(const char* text, std::size_t length)
{
    if (length > capacity - held_)
        flush();
    if (length > capacity) {
        writeAll(text, length);
        return;
    }
    std::memcpy(buffer_ + held_, text, length);
    held_ += length;
}

void StandardOutputSink::flush()
{
    writeAll(buffer_, held_);
    held_ = 0;
}

void StandardOutputSink::writeAll(const char* text, std::size_t length)
{
    while (length > 0) {
        // The C runtime on Windows takes an unsigned int count.
        const unsigned int count = length > INT_MAX ? INT_MAX : static_cast<unsigned int>(length);
        const auto written = retryInterrupted([&] { return ::write(1, text, count); });
        if (written < 0 && waitIfWouldBlock(errno, 1, Direction::writing))
            continue;
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}
