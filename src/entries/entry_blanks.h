#pragma once

namespace vexlar {

// True for the six characters that separate entries: space, tab, line feed,
// carriage return, vertical tab and form feed.
bool isEntryBlank(int byte);

// The first byte in [from, end) that is not an entry blank, or `end` when
// all are. Long runs of blanks are passed over in blocks, many bytes per
// machine instruction.
const char* skipEntryBlanks(const char* from, const char* end);

} // namespace vexlar
