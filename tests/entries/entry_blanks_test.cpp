#include "entries/entry_blanks.h"

#include <gtest/gtest.h>

#include <string>

using namespace vexlar;

namespace {

TEST(IsEntryBlank, TheSixSeparatorsAndNothingElse)
{
    const std::string blanks = " \t\n\r\v\f";
    for (int byte = 0; byte < 256; ++byte)
        EXPECT_EQ(blanks.find(static_cast<char>(byte)) != std::string::npos, isEntryBlank(byte)) << byte;
}

// A run of every kind of blank, long enough for several of the blocks that
// are passed over at once.
std::string blankRun(std::size_t length)
{
    const std::string kinds = " \t\n\r\v\f  ";
    std::string run;
    for (std::size_t i = 0; i < length; ++i)
        run += kinds[i * 5 % kinds.size()];
    return run;
}

TEST(SkipEntryBlanks, StopsAtTheFirstOtherByteWhereverItLies)
{
    // Every byte value at every place in and around the blocks, from several
    // starts: a byte that only looks like a blank in some of its bits (0x89,
    // 0xa0) or sits next to the blank ranges (0x08, 0x0e, 0x1f, 0x21) must
    // stop the skip exactly where it is.
    constexpr std::size_t length = 3 * 240 + 17;
    std::string text = blankRun(length);
    const char* const begin = text.data();
    for (const std::size_t start : {0u, 1u, 5u}) {
        for (std::size_t place = start; place < length; ++place) {
            const char blank = text[place];
            for (int byte = 0; byte < 256; ++byte) {
                text[place] = static_cast<char>(byte);
                const char* const stop = skipEntryBlanks(begin + start, begin + length);
                const std::size_t expected = isEntryBlank(byte) ? length : place;
                ASSERT_EQ(expected, static_cast<std::size_t>(stop - begin))
                    << "byte " << byte << " at " << place << " from " << start;
            }
            text[place] = blank;
        }
    }
}

TEST(SkipEntryBlanks, EmptyAndAllBlankRanges)
{
    const std::string text = blankRun(1000);
    const char* const begin = text.data();
    EXPECT_EQ(begin, skipEntryBlanks(begin, begin));
    for (const std::size_t length : {1u, 239u, 240u, 241u, 480u, 1000u})
        EXPECT_EQ(begin + length, skipEntryBlanks(begin, begin + length)) << length;
    // The end bounds the search: the entry behind it is not looked at.
    const std::string entry = blankRun(480) + "5";
    EXPECT_EQ(entry.data() + 480, skipEntryBlanks(entry.data(), entry.data() + 480));
    EXPECT_EQ(entry.data() + 480, skipEntryBlanks(entry.data(), entry.data() + 481));
}

} // namespace
