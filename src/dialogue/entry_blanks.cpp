#include "dialogue/entry_blanks.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using Word = std::uint64_t;

// `byte` repeated in every byte of a word.
constexpr Word everyByte(unsigned byte)
{
    return Word{0x0101010101010101} * byte;
}

// A word with the top bit of each byte set where that byte of `word` is an
// entry blank, and every other bit clear. Each test works on the low seven
// bits of a byte, so no sum can carry into the next byte; the byte's own top
// bit is checked last, since no blank has it.
Word blankMarks(Word word)
{
    const Word low = word & everyByte(0x7f);
    // The blanks other than space are the controls from tab to carriage return.
    const Word fromTab = low + everyByte(0x80 - '\t');
    const Word pastCarriageReturn = low + everyByte(0x80 - '\r' - 1);
    const Word control = fromTab & ~pastCarriageReturn;
    // Adding 0x7f sets the top bit of every byte that is not zero.
    const Word notSpace = (low ^ everyByte(' ')) + everyByte(0x7f);
    return (control | ~notSpace) & ~word & everyByte(0x80);
}

} // namespace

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
    // Four words at once while all their bytes are blanks; the block that
    // holds something else is then searched byte by byte.
    constexpr std::size_t wordsPerBlock = 4;
    constexpr std::size_t blockSize = wordsPerBlock * sizeof(Word);
    while (static_cast<std::size_t>(end - from) >= blockSize) {
        Word words[wordsPerBlock];
        std::memcpy(words, from, blockSize);
        Word allBlank = everyByte(0x80);
        for (const Word word : words)
            allBlank &= blankMarks(word);
        if (allBlank != everyByte(0x80))
            break;
        from += blockSize;
    }
    while (from != end && isEntryBlank(static_cast<unsigned char>(*from)))
        ++from;
    return from;
}
