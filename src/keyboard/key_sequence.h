#pragma once

#include <string_view>

namespace vexlar {

// The byte a terminal sends for Escape, and first in every escape sequence.
inline constexpr char escapeByte = '\x1b';

// The longest run of bytes taken as one key; anything longer is cut there.
inline constexpr std::size_t longestKeySequence = 32;

// Tells whether `bytes`, the bytes a terminal has sent since a key press
// began, already make up that whole key: a single character; a whole UTF-8
// character; a whole escape sequence (ESC [ ... final byte for arrows, Home,
// End, Page Up/Down, Insert, Delete and F5-F12; ESC O x and ESC [ [ x for
// F1-F4; ESC and a key for Alt with that key). A lone ESC is not yet whole:
// it is the Escape key only when no further byte follows promptly.
bool completesKey(std::string_view bytes);

} // namespace vexlar
