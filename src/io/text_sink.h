#pragma once

#include <cstddef>
#include <string_view>

namespace vexlar {

// Where the dialogue's text goes: standard output in the program, memory in
// tests. Text may be held back until flush().
class TextSink {
public:
    // Takes `length` bytes of text for the screen.
    virtual void write(const char* text, std::size_t length) = 0;
    // Hands everything written so far on to the screen.
    virtual void flush() = 0;

protected:
    // Never destroyed through this interface: each sink's owner holds it as
    // what it is, so no virtual destructor is needed.
    ~TextSink() = default;
};

// Writes `text` to `sink`.
inline void writeText(TextSink& sink, std::string_view text)
{
    sink.write(text.data(), text.size());
}

} // namespace vexlar
