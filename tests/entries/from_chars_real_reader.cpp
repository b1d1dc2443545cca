// The former reader, unchanged but for its name: what readRealNumber must
// still give, bit for bit.

#include "entries/from_chars_real_reader.h"

#include <charconv>
#include <cstddef>
#include <limits>
#include <system_error>

using namespace vexlar;

namespace {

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
    bool negativeExponent = false;  // a minus sign right after the marker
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
                if (sign == '+' || sign == '-') {
                    shape.negativeExponent = sign == '-';
                    ++shape.taken;
                }
            }
        } else {
            break;
        }
        ++shape.taken;
    }
    return shape;
}

// The magnitude of the unsigned entry text, rounded once to single precision
// and clamped into [smallest normal, largest finite]; 0 stays 0.
float clampedMagnitude(const char* text, std::size_t length, bool negativeExponent)
{
    constexpr float largest = std::numeric_limits<float>::max();
    constexpr float smallestNormal = std::numeric_limits<float>::min();
    float magnitude = 0.0f;
    const auto result = std::from_chars(text, text + length, magnitude);
    if (result.ec == std::errc::result_out_of_range) {
        // Twenty characters hold at most twenty digits, so only an exponent
        // leaves the range, and its sign tells which way.
        return negativeExponent ? smallestNormal : largest;
    }
    if (magnitude > 0.0f && magnitude < smallestNormal)
        return smallestNormal;
    return magnitude;
}

} // namespace

void readRealNumberWithFromChars(EntryStream& entries, float& field)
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
        // The conversion takes no plus sign, so the sign is applied apart.
        char text[realNumberLimit];
        const std::size_t length = shape.taken - shape.signLength;
        for (std::size_t i = 0; i < length; ++i)
            text[i] = static_cast<char>(entries.peek(shape.signLength + i));
        const float magnitude = clampedMagnitude(text, length, shape.negativeExponent);
        value = shape.negative ? -magnitude : magnitude;
    }
    field = value;

    const bool complete = shape.mantissaDigits > 0 && shape.taken < realNumberLimit;
    entries.take(shape.taken);
    if (!complete)
        entries.fail();
}
