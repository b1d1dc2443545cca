#pragma once

#include "io/text_sink.h"

#include <cstddef>

namespace vexlar {

// The process's standard output, buffered here and written straight to its
// descriptor (in the browser page, to the page's console): no stream library
// is set up, so the program starts at once.
class StandardOutputSink final : public TextSink {
public:
    StandardOutputSink() = default;
    StandardOutputSink(const StandardOutputSink&) = delete;
    StandardOutputSink& operator=(const StandardOutputSink&) = delete;
    // Flushes what is still held.
    ~StandardOutputSink();

    // Holds the text, flushing first when it would not fit; a text longer
    // than the whole buffer then goes straight to the descriptor.
    void write(const char* text, std::size_t length) override;
    // Writes all that is held to descriptor 1 (or the page's console),
    // going on after partial and interrupted writes and waiting while a
    // non-blocking descriptor is full. Output that cannot be written
    // (descriptor closed, disk full) is dropped: the dialogue goes on, and
    // nothing is reported.
    void flush() override;

private:
    // Writes `length` bytes from `text`, or as many as the descriptor takes.
    static void writeAll(const char* text, std::size_t length);

    // Larger than anything the dialogue writes between two flushes, so text
    // reaches the screen when the dialogue flushes it and not in pieces before.
    static constexpr std::size_t capacity = 4096;
    char buffer_[capacity];
    std::size_t held_ = 0;
};

} // namespace vexlar
