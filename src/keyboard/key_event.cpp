#include "keyboard/key_event.h"

namespace vexlar {

namespace {

// The keys that end the wait by their key alone: Escape, which some consoles
// hand over without its character, F1-F12, and the cursor and editing keys.
// The keypad sends the same codes for its cursor and editing keys while
// Num Lock is off; with Num Lock on it sends digits and a point, which yield
// characters.
bool countsWithoutCharacter(std::uint16_t key)
{
    using namespace virtual_key;
    if (key >= f1 && key <= f12)
        return true;
    if (key >= pageUp && key <= down)
        return true;
    return key == escape || key == insert || key == del;
}

} // namespace

bool endsKeyWait(const ConsoleInputEvent& event)
{
    if (!event.isKey || !event.keyDown)
        return false;
    if (event.character != '\0')
        return true;
    return countsWithoutCharacter(event.virtualKey);
}

} // namespace vexlar
