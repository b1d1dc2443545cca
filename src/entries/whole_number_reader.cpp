#include "entries/entry_readers.h"

#include <cstddef>
#include <limits>

namespace vexlar {

namespace {

// The longest whole entry, sign and base prefix included; what follows is
// left for the next read (see realNumberLimit).
constexpr std::size_t wholeNumberLimit = 15;

// The digit's value in `base`, or -1 when it is not a digit of that base.
int digitValue(int character, int base)
{
    int value = -1;
    if (character >= '0' && character <= '9')
        value = character - '0';
    else if (character >= 'a' && character <= 'f')
        value = character - 'a' + 10;
    else if (character >= 'A' && character <= 'F')
        value = character - 'A' + 10;
    return value < base ? value : -1;
}

} // namespace

void readWholeNumber(EntryStream& entries, std::int32_t& field)
{
    if (!entries.beginEntry())
        return;

    std::size_t taken = 0;
    bool negative = false;
    const int first = entries.peek(0);
    if (first == '+' || first == '-') {
        negative = first == '-';
        taken = 1;
    }

    int base = 10;
    std::size_t digits = 0;
    if (taken < wholeNumberLimit && entries.peek(taken) == '0') {
        ++taken;
        const int marker = taken < wholeNumberLimit ? entries.peek(taken) : -1;
        if (marker == 'x' || marker == 'X') {
            ++taken; // the 0 of the prefix is not a digit of the number
            base = 16;
        } else {
            digits = 1;
            base = 8;
        }
    }

    // Any magnitude above this clamps alike; capping keeps the sum in range
    // however many digits come.
    constexpr std::int64_t saturation = std::int64_t{1} << 32;
    std::int64_t magnitude = 0;
    while (taken < wholeNumberLimit) {
        const int digit = digitValue(entries.peek(taken), base);
        if (digit < 0)
            break;
        magnitude = magnitude * base + digit;
        if (magnitude > saturation)
            magnitude = saturation;
        ++digits;
        ++taken;
    }

    if (digits == 0) {
        // Nothing is taken, so the characters looked at stay in the input.
        entries.fail();
        field = 0;
        return;
    }
    entries.take(taken);

    const std::int64_t value = negative ? -magnitude : magnitude;
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
    field = static_cast<std::int32_t>(value < lowest ? lowest : value > highest ? highest : value);
}

} // namespace vexlar
