#include "dialogue/entry_blanks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(IsEntryBlank, TheSixSeparatorsAndNothingElse)
{
    const std::string blanks = " \t\n\r\v\f";
    for (int byte = 0; byte < 256; ++byte)
        EXPECT_EQ(blanks.find(static_cast<char>(byte)) != std::string::npos, isEntryBlank(byte)) << byte;
}

// A run of every kind of blank, long enough for several of the word-wide
// blocks, with the bytes from `offset` on at the start.
std::string blankRun(std::size_t length, std::size_t offset)
{
    const std::string kinds = " \t\n\r\v\f  ";
    std::string run;
    for (std::size_t i = 0; i < length; ++i)
        run += kinds[(i + offset) % kinds.size()];
    return run;
}

TEST(SkipEntryBlanks, StopsAtTheFirstOtherByteWhereverItLies)
{
    // Every byte value at every place in and around the blocks, from every
    // alignment: a byte that only looks like a blank in some of its bits
    // (0x89, 0xa0) or sits next to the blank ranges (0x08, 0x0e, 0x1f, 0x21)
    // must stop the skip exactly where it is.
    constexpr std::size_t length = 100;
    for (std::size_t start = 0; start < 8; ++start) {
        for (std::size_t place = start; place < length; ++place) {
            for (int byte = 0; byte < 256; ++byte) {
                std::string text = blankRun(length, place);
                text[place] = static_cast<char>(byte);
                const char* const begin = text.data();
                const char* const stop = skipEntryBlanks(begin + start, begin + length);
                const std::size_t expected = isEntryBlank(byte) ? length : place;
                ASSERT_EQ(expected, static_cast<std::size_t>(stop - begin))
                    << "byte " << byte << " at " << place << " from " << start;
            }
        }
    }
}

TEST(SkipEntryBlanks, EmptyAndAllBlankRanges)
{
    const std::string text = blankRun(1000, 3);
    const char* const begin = text.data();
    EXPECT_EQ(begin, skipEntryBlanks(begin, begin));
    for (const std::size_t length : {1u, 7u, 31u, 32u, 33u, 1000u})
        EXPECT_EQ(begin + length, skipEntryBlanks(begin, begin + length)) << length;
    // The end bounds the search: the entry behind it is not looked at.
    const std::string entry = blankRun(64, 0) + "5";
    EXPECT_EQ(entry.data() + 64, skipEntryBlanks(entry.data(), entry.data() + 64));
    EXPECT_EQ(entry.data() + 64, skipEntryBlanks(entry.data(), entry.data() + 65));
}

} // namespace
