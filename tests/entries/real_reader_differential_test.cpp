// The real-entry reader against its former from_chars version, on the
// boundary cases below and on more than a million generated entries of every
// shape the reader takes: signs, points, exponents with and without signs,
// long digit runs, entries of 19, 20 and more characters, the decimal
// halfway points between neighbouring floats (the hardest to round), the
// limits and the subnormals below the normal range. For each, both readers
// read the same text through a real entry stream and must agree bit for bit
// on the field, on the stream's state and on every character left.

#include "entries/entry_readers.h"
#include "entries/from_chars_real_reader.h"
#include "support/memory_streams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>

using namespace vexlar;

namespace {

using Reader = void (*)(EntryStream&, float&);

enum class After { good, ended, failed };

// What one reader made of one text.
struct Outcome {
    std::uint32_t fieldBits = 0;
    After after = After::good;
    std::string unread;

    bool operator==(const Outcome& other) const
    {
        return fieldBits == other.fieldBits && after == other.after && unread == other.unread;
    }
};

std::uint32_t bitsOf(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float fromBits(std::uint32_t bits)
{
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

Outcome readWith(Reader reader, const std::string& text)
{
    MemorySource source(text);
    MemorySink output;
    EntryStream entries(source, output, EntryStream::minimumBlockSize);
    float field = 7.0f;
    reader(entries, field);
    Outcome outcome;
    outcome.fieldBits = bitsOf(field);
    outcome.after = entries.failed() ? After::failed : entries.ended() ? After::ended : After::good;
    for (int byte; (byte = entries.peek(0)) >= 0; entries.take(1))
        outcome.unread += static_cast<char>(byte);
    return outcome;
}

std::string describe(const std::string& text, const Outcome& outcome)
{
    char field[64];
    std::snprintf(field, sizeof field, "%.9g (0x%08x)", static_cast<double>(fromBits(outcome.fieldBits)),
                  static_cast<unsigned>(outcome.fieldBits));
    const char* after = outcome.after == After::good    ? "good"
                        : outcome.after == After::ended ? "ended"
                                                        : "failed";
    return '"' + text + "\": " + field + ", " + after + ", left \"" + outcome.unread + '"';
}

// Texts of real entries, the same sequence on every platform: the engine is
// fully specified by the standard, and the draws below use only its raw
// output (the standard's distributions differ between libraries).
class EntryTextGenerator {
public:
    std::string next()
    {
        std::string text = oneOf({"", "", "", " ", "\n", " \t"});
        text += oneOf({"", "", "+", "-"});
        switch (below(4)) {
        case 0:
            text += randomDigits();
            break;
        case 1:
        case 2:
            text += nearAFloat();
            break;
        default:
            text += nearALimit();
            break;
        }
        text +=
            oneOf({"", "", " ", "\n", "x", ".", "e", "E5", "+5", "-", "5", "0", "123", ".5", "e+", "e-3"});
        return text;
    }

private:
    std::uint64_t below(std::uint64_t bound) { return engine_() % bound; }

    const char* oneOf(std::initializer_list<const char*> choices)
    {
        return choices.begin()[below(choices.size())];
    }

    // A decimal of the digits `digits` (no point) times ten to `exponent`,
    // written in one of the ways an entry can have it: the point anywhere or
    // nowhere, leading zeros after it, trailing zeros, and the exponent with
    // either marker, with or without a sign and leading zeros, or left out
    // where it is 0.
    std::string written(std::string digits, long long exponent)
    {
        for (std::uint64_t zeros = below(4) == 0 ? below(6) : 0; zeros > 0; --zeros) {
            digits += '0';
            --exponent;
        }
        std::string mantissa;
        const std::size_t point = below(4) == 0 ? digits.size() : below(digits.size() + 1);
        const bool withPoint = point < digits.size() || below(3) == 0;
        if (withPoint) {
            const std::size_t leadingZeros = point == 0 && below(2) == 0 ? below(8) : 0;
            mantissa = digits.substr(0, point) + '.' + std::string(leadingZeros, '0') + digits.substr(point);
            exponent += static_cast<long long>(digits.size() - point + leadingZeros);
        } else {
            mantissa = digits;
        }
        if (exponent == 0 && below(2) == 0)
            return mantissa;
        std::string text = mantissa + oneOf({"e", "E"});
        if (exponent < 0)
            text += '-';
        else
            text += oneOf({"", "+"});
        text += std::string(below(4) == 0 ? below(4) : 0, '0') + std::to_string(std::llabs(exponent));
        return text;
    }

    // Any digits, of any length, any value.
    std::string randomDigits()
    {
        const std::size_t length = 1 + below(below(3) == 0 ? 25 : 12);
        std::string digits;
        const char* kind = oneOf({"any", "any", "nines", "one-then-zeros", "zeros"});
        for (std::size_t i = 0; i < length; ++i) {
            if (std::strcmp(kind, "nines") == 0)
                digits += '9';
            else if (std::strcmp(kind, "zeros") == 0)
                digits += '0';
            else if (std::strcmp(kind, "one-then-zeros") == 0)
                digits += i == 0 ? '1' : '0';
            else
                digits += static_cast<char>('0' + below(10));
        }
        // Drawn in long long: long has 32 bits on Windows, too few for 10^15.
        long long exponent = 0;
        switch (below(4)) {
        case 0:
            break;
        case 1:
            exponent = static_cast<long long>(below(101)) - 50;
            break;
        case 2: // around the limits
            exponent = (below(2) == 0 ? 1 : -1) * static_cast<long long>(30 + below(30)) -
                       static_cast<long long>(length);
            break;
        default: // far beyond them
            exponent = (below(2) == 0 ? 1 : -1) * static_cast<long long>(below(1000000000000000ull));
            break;
        }
        return written(digits, exponent);
    }

    // The significant digits and exponent of `value` rounded to `digits`
    // significant digits, so that the digits times ten to the exponent is it.
    static void decimalOf(double value, int digits, std::string& significand, long long& exponent)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
        const char* marker = std::strchr(text, 'e');
        significand.clear();
        for (const char* c = text; c < marker; ++c)
            if (*c != '.')
                significand += *c;
        exponent = std::strtoll(marker + 1, nullptr, 10) - (digits - 1);
    }

    // A float, or the halfway point between it and a neighbour (exact in
    // double), in 1 to 20 significant digits, the last one sometimes moved
    // up or down by one: the texts that a conversion by way of double, or
    // one that stops reading digits too soon, rounds wrongly.
    std::string nearAFloat()
    {
        std::uint32_t bits = static_cast<std::uint32_t>(engine_()) & 0x7fffffffu;
        if (below(4) == 0)
            bits &= 0x00ffffffu; // subnormals and the lowest normals
        if (bits >= 0x7f800000u)
            bits = 0x7f7fffffu; // the largest finite
        return aroundTheFloat(fromBits(bits));
    }

    std::string aroundTheFloat(float value)
    {
        constexpr float largest = std::numeric_limits<float>::max();
        const double lower = static_cast<double>(value);
        const double upper = value == largest ? lower + std::ldexp(1.0, 103)
                                              : static_cast<double>(std::nextafter(value, largest));
        const double target = below(3) == 0 ? lower : lower + (upper - lower) / 2;
        std::string significand;
        long long exponent = 0;
        decimalOf(target, 1 + static_cast<int>(below(20)), significand, exponent);
        char& last = significand.back();
        const std::uint64_t move = below(3);
        if (move == 1 && last < '9')
            ++last;
        else if (move == 2 && last > '0')
            --last;
        return written(significand, exponent);
    }

    // The largest finite float, the smallest normal and the smallest
    // subnormal, their neighbours and the halfway points around them.
    std::string nearALimit()
    {
        constexpr float limits[] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                                    std::numeric_limits<float>::denorm_min(), 0.0f};
        float value = limits[below(4)];
        for (std::uint64_t steps = below(3); steps > 0; --steps)
            value = std::nextafter(value, below(2) == 0 ? 0.0f : std::numeric_limits<float>::max());
        return aroundTheFloat(value);
    }

    std::mt19937_64 engine_{20260101};
};

// Both readers on one text; what the current one made of it goes to
// `current`, a difference is described in `difference`.
bool readersAgree(const std::string& text, Outcome& current, std::string& difference)
{
    const Outcome former = readWith(readRealNumberWithFromChars, text);
    current = readWith(readRealNumber, text);
    if (former == current)
        return true;
    difference = "from_chars " + describe(text, former) + "; now " + describe(text, current);
    return false;
}

TEST(RealReaderAgainstFromChars, AgreesOnTheBoundaries)
{
    const char* const texts[] = {
        // Nineteen digits and an exponent: exactly twenty characters taken,
        // the exponent's sign and digits left for the next read.
        "1234567890123456789e+5", "1234567890123456789e-5", "-123456789012345678e+5", "123456789012345678e+5",
        "1234567890123456789.5", "12345678901234567890", "1.000000000000000000e1",
        // The limits and the halfway points beside them.
        "3.4028235e38", "3.40282347e38", "3.40282357e38", "3.4028235677973366e38", "3.4028236e38",
        "1.17549435e-38", "1.1754942e-38", "1.4e-45", "7.0064923e-46", "7e-46", "1e-46", "-1e-50",
        "0e-99999999999999", "0.0e99999999999999", "-0", "-0.0e-5", "1e-99999999999999", "1e99999999999999",
        // Rounded once: by way of a double these would round the other way.
        "1.00000005960464478", "1.00000017881393432", "16777217", "16777219", "33554434"};
    for (const char* text : texts) {
        Outcome current;
        std::string difference;
        EXPECT_TRUE(readersAgree(text, current, difference)) << difference;
    }
}

// How many of the generated texts had each outcome, so that a change to the
// generator that stops it reaching a shape shows.
struct Reached {
    long good = 0, failed = 0, ended = 0;
    long largest = 0, smallestNormal = 0, zero = 0, negative = 0;
    long taken19 = 0, taken20 = 0;

    void count(const std::string& text, const Outcome& outcome)
    {
        const float field = fromBits(outcome.fieldBits);
        good += outcome.after == After::good;
        failed += outcome.after == After::failed;
        ended += outcome.after == After::ended;
        largest += std::fabs(field) == std::numeric_limits<float>::max();
        smallestNormal += std::fabs(field) == std::numeric_limits<float>::min();
        zero += field == 0.0f;
        negative += std::signbit(field);
        const std::size_t blanks = text.find_first_not_of(" \t\n");
        const std::size_t taken =
            text.size() - outcome.unread.size() - (blanks == std::string::npos ? 0 : blanks);
        taken19 += taken == 19;
        taken20 += taken == 20;
    }
};

TEST(RealReaderAgainstFromChars, AgreesOnAMillionGeneratedEntries)
{
    constexpr long texts = 1200000;
    EntryTextGenerator generator;
    Reached reached;
    long differences = 0;
    std::string shown; // the first few
    for (long i = 0; i < texts; ++i) {
        const std::string text = generator.next();
        Outcome current;
        std::string difference;
        if (!readersAgree(text, current, difference) && ++differences <= 20)
            shown += difference + '\n';
        reached.count(text, current);
    }
    EXPECT_EQ(0, differences) << shown;

    // Each shape in a good share of the texts, not just once.
    constexpr long often = texts / 200;
    EXPECT_GT(reached.good, often);
    EXPECT_GT(reached.failed, often);
    EXPECT_GT(reached.ended, often);
    EXPECT_GT(reached.largest, often);
    EXPECT_GT(reached.smallestNormal, often);
    EXPECT_GT(reached.zero, often);
    EXPECT_GT(reached.negative, often);
    EXPECT_GT(reached.taken19, often);
    EXPECT_GT(reached.taken20, often);
}

} // namespace
