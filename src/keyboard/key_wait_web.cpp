// The closing key wait in the browser page: the page's console hands over
// each key press as the Windows console would report it (its virtual-key
// code and the character it yields), and the same decision as there tells
// which of them end the wait.

#include "keyboard/key_event.h"
#include "keyboard/key_wait.h"

#include <cstdint>
#include <emscripten.h>

namespace vexlar {

namespace {

// Switches the page's console from line editing to single keys; what was
// typed and not yet read is dropped, as a terminal's switch to raw mode does.
EM_JS(void, beginPageKeyWait, (), { Module.terminal.beginKeyWait(); });

// Waits for the next key press on the page: its virtual-key code times 256
// plus the byte of the character it yields (0 for none).
EM_ASYNC_JS(int, nextPageKey, (), { return await Module.terminal.nextKey(); });

// Puts the page's console back to line editing.
EM_JS(void, endPageKeyWait, (), { Module.terminal.endKeyWait(); });

} // namespace

void waitForKey()
{
    beginPageKeyWait();
    for (;;) {
        const int key = nextPageKey();
        ConsoleInputEvent event;
        event.isKey = true;
        event.keyDown = true;
        event.virtualKey = static_cast<std::uint16_t>(key >> 8);
        event.character = static_cast<char>(key & 0xff);
        if (endsKeyWait(event))
            break;
    }
    endPageKeyWait();
}

} // namespace vexlar
