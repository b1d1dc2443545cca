#pragma once

// What a fuzz target does when a property fails: says which, then aborts, so
// that libFuzzer keeps the input as a crash.

#include <cstdio>
#include <cstdlib>

// Aborts with `what` on standard error unless `holds`.
inline void fuzzCheck(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}
