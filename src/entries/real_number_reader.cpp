#include "entries/entry_readers.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>
#if defined(_MSC_VER)
#include <charconv>
#include <cstring>
#include <system_error>
#endif

namespace vexlar {

namespace {

// The longest real entry: a longer one is cut here, fails the stream, and its
// rest is left unread, as whole entries are cut at wholeNumberLimit. Entry
// files give the figures players know only if the cut falls where it always
// has.
constexpr std::size_t realNumberLimit = 20;

bool isDecimalDigit(int character)
{
    return character >= '0' && character <= '9';
}

// What one scan of a real entry found.
struct RealEntryShape {
    std::size_t taken = 0;          // characters taken, sign included
    std::size_t signLength = 0;     // 1 when the entry begins with a sign
    bool negative = false;          // that sign is a minus
    std::size_t mantissaDigits = 0; // digits before any exponent marker
};

// Takes sign, digits with at most one point, then once an exponent marker
// with an optional sign and its digits; stops at the first character that
// cannot continue, or after `realNumberLimit` characters.
RealEntryShape scanRealEntry(EntryStream& entries)
{
    RealEntryShape shape;
    const int first = entries.peek(0);
    if (first == '+' || first == '-') {
        shape.negative = first == '-';
        shape.signLength = 1;
        shape.taken = 1;
    }
    bool point = false;
    bool exponent = false;
    while (shape.taken < realNumberLimit) {
        const int next = entries.peek(shape.taken);
        if (isDecimalDigit(next)) {
            if (!exponent)
                ++shape.mantissaDigits;
        } else if (next == '.' && !point && !exponent) {
            point = true;
        } else if ((next == 'e' || next == 'E') && !exponent) {
            exponent = true;
            if (shape.taken + 1 < realNumberLimit) {
                const int sign = entries.peek(shape.taken + 1);
                if (sign == '+' || sign == '-')
                    ++shape.taken;
            }
        } else {
            break;
        }
        ++shape.taken;
    }
    return shape;
}

// The unsigned entry text rounded once to single precision: infinite above
// the largest finite value, subnormal or 0 below the smallest normal one.
// `text` holds only digits, at most one point and an exponent, so the
// conversion reads exactly the number the scan took: the program never sets
// a locale, so the point is '.'.
float roundedMagnitude(const char* text)
{
#if defined(_MSC_VER)
    // The Universal CRT's strtof rounds exact ties between floats in
    // [2^15, 2^17) up instead of to even; the STL's from_chars rounds them
    // to even (Visual Studio 2022 17.2 and later).
    float magnitude = 0.0f;
    const std::size_t length = std::strlen(text);
    if (std::from_chars(text, text + length, magnitude).ec == std::errc::result_out_of_range) {
        // Twenty characters hold at most twenty digits, so only an exponent
        // leaves the range, and a minus sign can only be the exponent's.
        const bool belowTheRange = std::memchr(text, '-', length) != nullptr;
        return belowTheRange ? 0.0f : std::numeric_limits<float>::infinity();
    }
    return magnitude;
#else
    // Correctly rounded by every other C library we build with.
    return std::strtof(text, nullptr);
#endif
}

// The magnitude of the unsigned entry text, rounded once to single precision
// and clamped into [smallest normal, largest finite]; 0 stays 0. An infinite
// rounding can only come from a large exponent, and a zero one from a small
// exponent unless every digit is 0, so no range error needs reading.
float clampedMagnitude(const char* text, bool nonzeroDigit)
{
    constexpr float largest = std::numeric_limits<float>::max();
    constexpr float smallestNormal = std::numeric_limits<float>::min();
    const float magnitude = roundedMagnitude(text);
    if (std::isinf(magnitude))
        return largest;
    if (nonzeroDigit && magnitude < smallestNormal)
        return smallestNormal;
    return magnitude;
}

} // namespace

void readRealNumber(EntryStream& entries, float& field)
{
    if (!entries.beginEntry())
        return;

    const RealEntryShape shape = scanRealEntry(entries);
    if (shape.taken == 0) {
        entries.fail();
        return;
    }

    float value = 0.0f;
    if (shape.mantissaDigits > 0) {
        // The sign is applied apart, so that the clamping works on the
        // magnitude alone.
        char text[realNumberLimit + 1];
        const std::size_t length = shape.taken - shape.signLength;
        bool nonzeroDigit = false;
        bool inExponent = false;
        for (std::size_t i = 0; i < length; ++i) {
            const char character = static_cast<char>(entries.peek(shape.signLength + i));
            inExponent = inExponent || character == 'e' || character == 'E';
            nonzeroDigit = nonzeroDigit || (!inExponent && character >= '1' && character <= '9');
            text[i] = character;
        }
        text[length] = '\0';
        const float magnitude = clampedMagnitude(text, nonzeroDigit);
        value = shape.negative ? -magnitude : magnitude;
    }
    field = value;

    const bool complete = shape.mantissaDigits > 0 && shape.taken < realNumberLimit;
    entries.take(shape.taken);
    if (!complete)
        entries.fail();
}

} // namespace vexlar
