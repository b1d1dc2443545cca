#pragma once

#include "entries/entry_stream.h"

// The real-entry reader as it was before it read with strtof: the same scan,
// then std::from_chars for float on the taken characters. Kept for the
// differential test alone, and built only where the standard library has
// floating-point from_chars. Same contract as readRealNumber.
void readRealNumberWithFromChars(vexlar::EntryStream& entries, float& field);
