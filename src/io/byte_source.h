#pragma once

#include <cstddef>

namespace vexlar {

// Where the entry stream's bytes come from: standard input in the program,
// memory in tests.
class ByteSource {
public:
    virtual ~ByteSource() = default;

    // Reads up to `capacity` bytes into `into` and returns how many were read;
    // 0 means the input has ended or can no longer be read. Blocks only until
    // some bytes are available, never until `capacity` are.
    virtual std::size_t readSome(char* into, std::size_t capacity) = 0;
};

} // namespace vexlar
