#pragma once

#include "entries/entry_stream.h"

#include <cstdint>

namespace vexlar {

// Reads one whole-number entry of at most 15 characters into `field`: an
// optional sign, then digits whose base the entry selects (0x or 0X:
// hexadecimal; a leading 0: octal; else decimal). Values beyond the 32-bit
// range become the nearest limit. An entry with no digit fails the stream,
// stays unread and sets `field` to 0. Takes nothing once the stream has left
// good; the character that stopped the number stays for the next read.
void readWholeNumber(EntryStream& entries, std::int32_t& field);

// Reads one real entry of at most 20 characters into `field`: an optional
// sign, decimal digits with at most one point, then once an exponent marker
// with an optional sign and digits. The decimal value is rounded once to
// single precision and clamped into the finite, normal range. An entry with
// no digit before the exponent, or one that fills all 20 characters, fails
// the stream; any characters taken still set `field` (0 when no digit came
// before the exponent). A read that takes nothing leaves `field` unchanged.
void readRealNumber(EntryStream& entries, float& field);

} // namespace vexlar
