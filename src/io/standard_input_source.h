#pragma once

#include "io/byte_source.h"

namespace vexlar {

// The process's standard input, read in blocks straight from its descriptor.
class StandardInputSource final : public ByteSource {
public:
    // One read of descriptor 0, retried when a signal interrupts it, and
    // waited for when the descriptor is non-blocking; a read error counts as
    // the end of the input.
    std::size_t readSome(char* into, std::size_t capacity) override;
};

} // namespace vexlar
