#pragma once

// In-memory stand-ins for standard input and standard output.

#include "io/byte_source.h"
#include "io/text_sink.h"

#include <algorithm>
#include <cstring>
#include <string>

// Hands out its text at most `chunk` bytes per read, as a terminal hands out
// one line at a time, so entries can straddle the stream's buffer refills.
class MemorySource final : public vexlar::ByteSource {
public:
    explicit MemorySource(std::string text, std::size_t chunk = 1 << 16)
        : text_(std::move(text)), chunk_(chunk)
    {
    }

    std::size_t readSome(char* into, std::size_t capacity) override
    {
        ++reads;
        const std::size_t count = std::min({capacity, chunk_, text_.size() - position_});
        std::memcpy(into, text_.data() + position_, count);
        position_ += count;
        return count;
    }

    int reads = 0; // calls of readSome so far

private:
    std::string text_;
    std::size_t chunk_;
    std::size_t position_ = 0;
};

// Output that remembers what had been flushed, so a test can tell what was
// on the screen at a given moment.
class MemorySink final : public vexlar::TextSink {
public:
    void write(const char* text, std::size_t length) override { written.append(text, length); }

    void flush() override
    {
        ++flushes;
        flushed = written;
    }

    std::string written; // everything written so far
    int flushes = 0;     // how many times the output was flushed
    std::string flushed; // everything written up to the last flush
};
