#pragma once

#include <cstddef>

namespace vexlar {

// One read() of at most `count` bytes from `descriptor` into `into`: the
// count of bytes read, 0 at the end, or a negative result with errno set,
// as POSIX read() gives. On Windows, the C runtime's descriptors (_read).
std::ptrdiff_t readDescriptor(int descriptor, char* into, unsigned int count);

// One write() of at most `count` bytes of `text` to `descriptor`: the count
// of bytes written, or a negative result with errno set, as POSIX write()
// gives. On Windows, the C runtime's descriptors (_write), which turn each
// line feed into CR LF on a descriptor in text mode, as the console's is.
std::ptrdiff_t writeDescriptor(int descriptor, const char* text, unsigned int count);

} // namespace vexlar
