#pragma once

// Texts written as JSON strings, for the files that the harness writes for
// the browser tests.

#include <cstdio>
#include <string>
#include <vector>

// `text` as a JSON string: quotes and backslashes escaped, LF as \n, other
// control characters and bytes outside ASCII as \u00XX (each byte alone: the
// texts are ASCII, and a stray byte stays visible).
inline std::string jsonText(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (byte < 0x20 || byte >= 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

// `texts` as a JSON array of strings, on one line.
inline std::string jsonTexts(const std::vector<std::string>& texts)
{
    std::string array = "[";
    for (const std::string& text : texts)
        array += (array.size() > 1 ? ", " : "") + jsonText(text);
    return array + "]";
}
