// Where the held text goes in the browser page: straight to the page's
// console, which draws it at once. Nothing can fail there, and nothing is
// held back by the page, so a flush before a wait shows everything.

#include "io/standard_output_sink.h"

#include <emscripten.h>

namespace vexlar {

namespace {

// Hands `length` bytes at `text` to the page's console (web/page/terminal.js).
EM_JS(void, showOnPage, (const char* text, std::size_t length),
      { Module.terminal.show(HEAPU8.slice(text, text + length)); });

} // namespace

void StandardOutputSink::writeAll(const char* text, std::size_t length)
{
    if (length > 0)
        showOnPage(text, length);
}

} // namespace vexlar
