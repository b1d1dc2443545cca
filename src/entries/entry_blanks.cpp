#include "entries/entry_blanks.h"

#include <cstddef>

namespace vexlar {

bool isEntryBlank(int byte)
{
    switch (byte) {
    case ' ':
    case '\t':
    case '\n':
    case '\r':
    case '\v':
    case '\f':
        return true;
    default:
        return false;
    }
}

const char* skipEntryBlanks(const char* from, const char* end)
{
    // Whole blocks first, each counted with comparisons alone: no table and
    // no early exit inside a block, so the compiler turns the count into
    // vector steps of 16 bytes or more. The block that holds something else
    // is then searched byte by byte. A block of 240 keeps the count within a
    // byte.
    constexpr std::size_t blockSize = 240;
    while (static_cast<std::size_t>(end - from) >= blockSize) {
        unsigned char blanks = 0;
        for (std::size_t i = 0; i < blockSize; ++i) {
            const auto byte = static_cast<unsigned char>(from[i]);
            // Tab, line feed, vertical tab, form feed and carriage return are
            // the five codes from 9 to 13.
            const bool control = static_cast<unsigned char>(byte - '\t') <= '\r' - '\t';
            // The sum cast whole: `+=` would narrow its int result unseen,
            // which MSVC warns of at /W4 (C4244).
            blanks = static_cast<unsigned char>(blanks + (control | (byte == ' ')));
        }
        if (blanks != blockSize)
            break;
        from += blockSize;
    }
    while (from != end && isEntryBlank(static_cast<unsigned char>(*from)))
        ++from;
    return from;
}

} // namespace vexlar
