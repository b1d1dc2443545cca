/*
 * Holds the dialogue's text in a fixed buffer and passes it to writeAll when the buffer overflows,
 * on flush() or on destruction.
 */
#include "io/standard_output_sink.h"

#include <cstring>

namespace vexlar {

StandardOutputSink::~StandardOutputSink()
{
    flush();
}

void StandardOutputSink::write(const char* text, std::size_t length)
{
    // held_ never exceeds capacity, so this subtraction cannot wrap; after the flush held_ is 0
    // and only a text over 4096 bytes skips the buffer.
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

} // namespace vexlar
