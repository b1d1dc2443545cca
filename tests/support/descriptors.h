#pragma once

// The descriptor calls that the tests make on standard output, under the
// names each C runtime has: POSIX's, or on Windows the C runtime's own
// (_dup, _read, ...), which MSVC and MinGW-w64 both have (MSVC has no
// <unistd.h>).

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace descriptors {

#ifdef _WIN32
inline int duplicate(int descriptor) { return ::_dup(descriptor); }
inline int duplicateOnto(int descriptor, int onto) { return ::_dup2(descriptor, onto); }
inline int close(int descriptor) { return ::_close(descriptor); }
inline int of(std::FILE* file) { return ::_fileno(file); }
inline long seekToStart(int descriptor) { return ::_lseek(descriptor, 0, SEEK_SET); }
inline int read(int descriptor, char* into, unsigned int count) { return ::_read(descriptor, into, count); }
#else
inline int duplicate(int descriptor) { return ::dup(descriptor); }
inline int duplicateOnto(int descriptor, int onto) { return ::dup2(descriptor, onto); }
inline int close(int descriptor) { return ::close(descriptor); }
inline int of(std::FILE* file) { return ::fileno(file); }
inline long seekToStart(int descriptor) { return static_cast<long>(::lseek(descriptor, 0, SEEK_SET)); }
inline int read(int descriptor, char* into, unsigned int count)
{
    return static_cast<int>(::read(descriptor, into, count));
}
#endif

} // namespace descriptors
