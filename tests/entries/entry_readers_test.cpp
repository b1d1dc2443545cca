#include "entries/entry_readers.h"
#include "support/memory_streams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>

using namespace vexlar;

namespace {

enum class After { good, ended, failed };

const char* name(After state)
{
    return state == After::good ? "good" : state == After::ended ? "ended" : "failed";
}

// An entry stream over `text`, delivered `chunk` bytes per read through a
// small buffer, so that reads cross refills.
struct EntriesFixture {
    EntriesFixture(const std::string& text, std::size_t chunk)
        : source(text, chunk), entries(source, output, EntryStream::minimumBlockSize)
    {
    }

    After state() const
    {
        return entries.failed() ? After::failed : entries.ended() ? After::ended : After::good;
    }

    // What the next read would see, without taking it.
    std::string unread()
    {
        std::string rest;
        for (int byte; (byte = entries.peek(rest.size())) >= 0;)
            rest += static_cast<char>(byte);
        return rest;
    }

    MemorySource source;
    MemorySink output;
    EntryStream entries;
};

// Chunk sizes: a byte at a time, a few bytes, and all at once.
const auto chunkSizes = ::testing::Values(std::size_t{1}, std::size_t{3}, std::size_t{1} << 16);

struct WholeCase {
    const char* input;
    std::int32_t value;
    After after;
    const char* unread;
};

void PrintTo(const WholeCase& c, std::ostream* os)
{
    *os << '"' << c.input << '"';
}

class ReadWholeNumber : public ::testing::TestWithParam<std::tuple<WholeCase, std::size_t>> {};

TEST_P(ReadWholeNumber, TakesTheEntryAndLeavesTheRest)
{
    const auto& [c, chunk] = GetParam();
    EntriesFixture fixture(c.input, chunk);
    std::int32_t field = 77;
    readWholeNumber(fixture.entries, field);
    EXPECT_EQ(c.value, field);
    EXPECT_STREQ(name(c.after), name(fixture.state()));
    EXPECT_EQ(c.unread, fixture.unread());
}

constexpr std::int32_t int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int32Min = std::numeric_limits<std::int32_t>::min();

INSTANTIATE_TEST_SUITE_P(
    Decimal, ReadWholeNumber,
    ::testing::Combine(
        ::testing::Values(WholeCase{"3\n", 3, After::good, "\n"}, WholeCase{"-12 ", -12, After::good, " "},
                          WholeCase{"+7 ", 7, After::good, " "},
                          // Every one of the six blanks is skipped.
                          WholeCase{" \t\n\r\v\f42 x", 42, After::good, " x"},
                          WholeCase{"12abc", 12, After::good, "abc"}, WholeCase{"2.5", 2, After::good, ".5"},
                          WholeCase{"5-3", 5, After::good, "-3"},
                          // A number that runs to the end of the input still counts.
                          WholeCase{"3", 3, After::ended, ""}, WholeCase{"-0", 0, After::ended, ""}),
        chunkSizes));

INSTANTIATE_TEST_SUITE_P(OctalAndHexadecimal, ReadWholeNumber,
                         ::testing::Combine(::testing::Values(WholeCase{"010 ", 8, After::good, " "},
                                                              WholeCase{"007 ", 7, After::good, " "},
                                                              WholeCase{"0 ", 0, After::good, " "},
                                                              WholeCase{"08", 0, After::good, "8"},
                                                              WholeCase{"-017 ", -15, After::good, " "},
                                                              WholeCase{"0x1A ", 26, After::good, " "},
                                                              WholeCase{"0X1a", 26, After::ended, ""},
                                                              WholeCase{"0x1f", 31, After::ended, ""},
                                                              WholeCase{"0x1fg", 31, After::good, "g"},
                                                              WholeCase{"-0x10 ", -16, After::good, " "}),
                                            chunkSizes));

INSTANTIATE_TEST_SUITE_P(
    Limits, ReadWholeNumber,
    ::testing::Combine(::testing::Values(WholeCase{"2147483647 ", int32Max, After::good, " "},
                                         WholeCase{"2147483648 ", int32Max, After::good, " "},
                                         WholeCase{"-2147483648 ", int32Min, After::good, " "},
                                         WholeCase{"-2147483649 ", int32Min, After::good, " "},
                                         WholeCase{"0xFFFFFFFF ", int32Max, After::good, " "},
                                         // Fifteen characters at most; the rest waits.
                                         WholeCase{"1234567890123456789", int32Max, After::good, "6789"},
                                         WholeCase{"-1234567890123456789", int32Min, After::good, "56789"},
                                         WholeCase{"0xfffffffffffffffff", int32Max, After::good, "ffff"},
                                         WholeCase{"0000000000000000001", 0, After::good, "0001"},
                                         WholeCase{"99999999999999999999999999999999", int32Max, After::good,
                                                   "99999999999999999"}),
                       chunkSizes));

INSTANTIATE_TEST_SUITE_P(
    Bad, ReadWholeNumber,
    ::testing::Combine(
        // No digit: the stream fails, the field becomes 0 and nothing is taken.
        ::testing::Values(WholeCase{"x", 0, After::failed, "x"}, WholeCase{"  abc", 0, After::failed, "abc"},
                          WholeCase{"+", 0, After::failed, "+"}, WholeCase{"- 5", 0, After::failed, "- 5"},
                          WholeCase{"0x", 0, After::failed, "0x"}, WholeCase{"0xg", 0, After::failed, "0xg"},
                          WholeCase{".5", 0, After::failed, ".5"},
                          // Nothing but blanks, or nothing at all: the field keeps its value.
                          WholeCase{"", 77, After::ended, ""}, WholeCase{" \n\t", 77, After::ended, ""}),
        chunkSizes));

struct RealCase {
    const char* input;
    float value;
    After after;
    const char* unread;
};

void PrintTo(const RealCase& c, std::ostream* os)
{
    *os << '"' << c.input << '"';
}

class ReadRealNumber : public ::testing::TestWithParam<std::tuple<RealCase, std::size_t>> {};

TEST_P(ReadRealNumber, TakesTheEntryAndLeavesTheRest)
{
    const auto& [c, chunk] = GetParam();
    EntriesFixture fixture(c.input, chunk);
    float field = 7.0f;
    readRealNumber(fixture.entries, field);
    EXPECT_EQ(c.value, field);
    EXPECT_EQ(std::signbit(c.value), std::signbit(field));
    EXPECT_STREQ(name(c.after), name(fixture.state()));
    EXPECT_EQ(c.unread, fixture.unread());
}

constexpr float floatMax = std::numeric_limits<float>::max();
constexpr float floatMinNormal = std::numeric_limits<float>::min();

INSTANTIATE_TEST_SUITE_P(
    Plain, ReadRealNumber,
    ::testing::Combine(
        ::testing::Values(
            RealCase{".5\n", 0.5f, After::good, "\n"}, RealCase{".25", 0.25f, After::ended, ""},
            RealCase{"2.5 ", 2.5f, After::good, " "}, RealCase{"+2 ", 2.0f, After::good, " "},
            RealCase{"5. ", 5.0f, After::good, " "}, RealCase{"-1.5e3 ", -1500.0f, After::good, " "},
            RealCase{"2E-2 ", 0.02f, After::good, " "}, RealCase{"0 ", 0.0f, After::good, " "},
            RealCase{"-0 ", -0.0f, After::good, " "},
            // The first character that cannot continue stays.
            RealCase{"5x", 5.0f, After::good, "x"}, RealCase{"1.2.3", 1.2f, After::good, ".3"},
            RealCase{"1e5e", 1e5f, After::good, "e"}, RealCase{"1e+-2", 1.0f, After::good, "-2"},
            // A point after the exponent marker ends the entry: it stays for
            // the next read, whose whole number it fails.
            RealCase{"1e0.5 ", 1.0f, After::good, ".5 "}, RealCase{"2.5e-1.5 ", 0.25f, After::good, ".5 "},
            // An exponent marker without digits adds nothing.
            RealCase{"1e ", 1.0f, After::good, " "}, RealCase{"1e+", 1.0f, After::ended, ""}),
        chunkSizes));

INSTANTIATE_TEST_SUITE_P(
    RoundingAndClamping, ReadRealNumber,
    ::testing::Combine(::testing::Values(
                           // Rounded once from the decimal: by way of a double the first would
                           // be 1, the second 1.00000024.
                           RealCase{"1.00000005960464478 ", 1.00000012f, After::good, " "},
                           RealCase{"1.00000017881393432 ", 1.00000012f, After::good, " "},
                           // Exactly halfway: to the even neighbour.
                           RealCase{"16777217 ", 16777216.0f, After::good, " "},
                           RealCase{"16777219 ", 16777220.0f, After::good, " "},
                           RealCase{"1e39 ", floatMax, After::good, " "},
                           RealCase{"-1e39 ", -floatMax, After::good, " "},
                           RealCase{"3.4028236e38 ", floatMax, After::good, " "},
                           RealCase{"1e-39 ", floatMinNormal, After::good, " "},
                           RealCase{"-1e-39 ", -floatMinNormal, After::good, " "},
                           RealCase{"1e-60 ", floatMinNormal, After::good, " "},
                           RealCase{"1.4e-45 ", floatMinNormal, After::good, " "},
                           RealCase{"1e999999999999999 ", floatMax, After::good, " "},
                           RealCase{"0e999999999999999 ", 0.0f, After::good, " "},
                           RealCase{"0.0000000000000000000 ", 0.0f, After::failed, "0 "}),
                       chunkSizes));

// Entries exactly halfway between two floats from 2^15 to 2^17 (steps of
// 2^-8, then 2^-7): to the neighbour whose last bit is 0. A C library that
// rounds such ties up reads most of them one step too high. Expected as hex
// literals, so that no decimal conversion of the compiler's stands in for
// the reader's: 131071.98828125 is 16777214.5 steps of 2^-7, so 0xfffffep-7.
INSTANTIATE_TEST_SUITE_P(
    TiesToEven, ReadRealNumber,
    ::testing::Combine(::testing::Values(RealCase{"131071.98828125 ", 0xfffffep-7f, After::good, " "},
                                         RealCase{"41868.8457031250000 ", 0xa38cd8p-8f, After::good, " "},
                                         RealCase{"41868845703125e-9 ", 0xa38cd8p-8f, After::good, " "},
                                         RealCase{"32768.001953125 ", 0x800000p-8f, After::good, " "},
                                         RealCase{"65536.00390625 ", 0x800000p-7f, After::good, " "},
                                         RealCase{"100000.00390625 ", 0xc35000p-7f, After::good, " "},
                                         RealCase{"-50000.001953125 ", -0xc35000p-8f, After::good, " "},
                                         // The even neighbour above: up is right here.
                                         RealCase{"32768.005859375 ", 0x800002p-8f, After::good, " "},
                                         // Into the next binade: 2^17 itself.
                                         RealCase{"131071.99609375 ", 0x1p17f, After::good, " "}),
                       chunkSizes));

INSTANTIATE_TEST_SUITE_P(
    Bad, ReadRealNumber,
    ::testing::Combine(::testing::Values(
                           // Nothing taken: the field keeps its value.
                           RealCase{"a", 7.0f, After::failed, "a"}, RealCase{"", 7.0f, After::ended, ""},
                           RealCase{"\n\n", 7.0f, After::ended, ""},
                           // Taken without a digit before the exponent: 0, and the stream fails.
                           RealCase{". ", 0.0f, After::failed, " "}, RealCase{"-x", 0.0f, After::failed, "x"},
                           RealCase{"e5 ", 0.0f, After::failed, " "},
                           RealCase{".e5 ", 0.0f, After::failed, " "},
                           // Twenty characters fill the limit: the value counts, the stream fails.
                           RealCase{"12345678901234567890123", 12345678901234567890.0f, After::failed, "123"},
                           RealCase{"1.000000000000000000 ", 1.0f, After::failed, " "},
                           // The marker is the twentieth character: the exponent's sign
                           // is not taken, and waits with its digit for the next read.
                           RealCase{"1234567890123456789e+5", 1234567890123456789.0f, After::failed, "+5"}),
                       chunkSizes));

TEST(EntryStreamTie, FlushesOutputBeforeEachReadThatGoesAhead)
{
    EntriesFixture fixture("4 5", 1 << 16);
    std::int32_t field = 0;
    writeText(fixture.output, "First: ");
    readWholeNumber(fixture.entries, field);
    EXPECT_EQ("First: ", fixture.output.flushed);
    writeText(fixture.output, "Second: ");
    readWholeNumber(fixture.entries, field);
    EXPECT_EQ("First: Second: ", fixture.output.flushed);
    EXPECT_EQ(5, field);
    EXPECT_EQ(2, fixture.output.flushes);
}

TEST(EntryStreamTie, NeitherFlushesNorReadsOnceEnded)
{
    EntriesFixture fixture("4", 1 << 16);
    std::int32_t whole = 0;
    readWholeNumber(fixture.entries, whole);
    ASSERT_TRUE(fixture.entries.ended());
    const int readsSoFar = fixture.source.reads;

    writeText(fixture.output, "Next: ");
    whole = 9;
    float real = 3.0f;
    readWholeNumber(fixture.entries, whole);
    readRealNumber(fixture.entries, real);
    EXPECT_EQ(9, whole);
    EXPECT_EQ(3.0f, real);
    EXPECT_EQ(1, fixture.output.flushes);
    EXPECT_EQ(readsSoFar, fixture.source.reads);
}

TEST(EntryStreamFailure, EveryLaterReadTakesNothing)
{
    // 12abc gives 12; the next whole read fails on abc and sets 0; after that
    // nothing is read, not even the 5 that follows.
    EntriesFixture fixture("12abc 5 6.5", 2);
    std::int32_t first = 1, second = 1, third = 1;
    float fourth = 1.0f;
    readWholeNumber(fixture.entries, first);
    readWholeNumber(fixture.entries, second);
    ASSERT_TRUE(fixture.entries.failed());
    const int flushesSoFar = fixture.output.flushes;
    readWholeNumber(fixture.entries, third);
    readRealNumber(fixture.entries, fourth);
    EXPECT_EQ(12, first);
    EXPECT_EQ(0, second);
    EXPECT_EQ(1, third);
    EXPECT_EQ(1.0f, fourth);
    EXPECT_EQ(flushesSoFar, fixture.output.flushes);
    EXPECT_EQ("abc 5 6.5", fixture.unread());
}

TEST(EntryStreamEntries, SeveralOnOneLineAnswerReadsInTurn)
{
    EntriesFixture fixture("3 1\t2\n.5 0x10 -4", 5);
    std::int32_t a = 0, b = 0, c = 0, e = 0, f = 0;
    float d = 0.0f;
    readWholeNumber(fixture.entries, a);
    readWholeNumber(fixture.entries, b);
    readWholeNumber(fixture.entries, c);
    readRealNumber(fixture.entries, d);
    readWholeNumber(fixture.entries, e);
    readWholeNumber(fixture.entries, f);
    EXPECT_EQ(3, a);
    EXPECT_EQ(1, b);
    EXPECT_EQ(2, c);
    EXPECT_EQ(0.5f, d);
    EXPECT_EQ(16, e);
    EXPECT_EQ(-4, f);
    EXPECT_TRUE(fixture.entries.ended());
}

TEST(EntryStreamBuffer, ReadsLongInputInLargeBlocks)
{
    // A hundred thousand blanks before the entry: skipped in block reads,
    // not byte by byte.
    const std::string input = std::string(100000, ' ') + "42 ";
    MemorySource source(input);
    MemorySink output;
    EntryStream entries(source, output);
    std::int32_t field = 0;
    readWholeNumber(entries, field);
    EXPECT_EQ(42, field);
    EXPECT_LE(source.reads, 3);
}

TEST(EntryStreamBuffer, EntryAcrossTheFirstBlockEndIsReadWhole)
{
    // The real's first ten characters end the first block. The refill keeps
    // them at the front and reads behind them only what the block still
    // has room for, though the blanks after the real would fill more.
    constexpr std::size_t block = 64 * 1024;
    const std::string real = "1234567.890123456789"; // twenty characters, the most a real takes
    MemorySource source(std::string(block - 10, ' ') + real + std::string(70000, ' '));
    MemorySink output;
    EntryStream entries(source, output, block);
    float field = 0.0f;
    readRealNumber(entries, field);
    EXPECT_EQ(1234567.875f, field);
}

TEST(EntryStreamBuffer, TooSmallABlockStillHoldsAWholeEntry)
{
    // Asked for one byte, the stream still keeps room to look a whole entry
    // ahead, so fifteen digits are read as one number.
    MemorySource source("123456789012345 -1.5e3 ");
    MemorySink output;
    EntryStream entries(source, output, 1);
    std::int32_t whole = 0;
    float real = 0.0f;
    readWholeNumber(entries, whole);
    readRealNumber(entries, real);
    EXPECT_EQ(int32Max, whole);
    EXPECT_EQ(-1500.0f, real);
    EXPECT_FALSE(entries.entriesStopped());
}

} // namespace
