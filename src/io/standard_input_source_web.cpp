// Standard input in the browser page: the lines that the page's console hands
// over as a terminal in cooked mode does, each once its Enter is pressed.
// The wait for them suspends the program (Asyncify) and lets the page run.

#include "io/standard_input_source.h"

#include <emscripten.h>

namespace vexlar {

namespace {

// Waits for typed bytes and copies up to `capacity` of them to `into`; returns
// how many, 0 once the player has ended the input (Ctrl+D on an empty line).
EM_ASYNC_JS(std::size_t, readTypedBytes, (char* into, std::size_t capacity), {
    const bytes = await Module.terminal.readInput(capacity);
    HEAPU8.set(bytes, into);
    return bytes.length;
});

} // namespace

std::size_t StandardInputSource::readSome(char* into, std::size_t capacity)
{
    if (capacity == 0)
        return 0;
    return readTypedBytes(into, capacity);
}

} // namespace vexlar
