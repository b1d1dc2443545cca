#pragma once

// Whether a text ends with another: a screen with a prompt, a console's
// output with the figures.

#include <string>

// True when the last bytes of `text` are `end` (always for an empty `end`).
inline bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
