// The closing key wait on the Windows console: the console input device
// "CONIN$" is the console keyboard, read raw one input event at a time.

#include "keyboard/key_event.h"
#include "keyboard/key_wait.h"
#include "keyboard/key_wait_watch_points_win32.h"

#include <atomic>

#include <windows.h>

namespace vexlar {

// The calculator's own names for the keys must be the console's codes.
static_assert(virtual_key::shift == VK_SHIFT && virtual_key::control == VK_CONTROL &&
                  virtual_key::alt == VK_MENU && virtual_key::capsLock == VK_CAPITAL &&
                  virtual_key::clear == VK_CLEAR && virtual_key::escape == VK_ESCAPE &&
                  virtual_key::pageUp == VK_PRIOR && virtual_key::pageDown == VK_NEXT &&
                  virtual_key::end == VK_END && virtual_key::home == VK_HOME &&
                  virtual_key::left == VK_LEFT && virtual_key::up == VK_UP &&
                  virtual_key::right == VK_RIGHT && virtual_key::down == VK_DOWN &&
                  virtual_key::insert == VK_INSERT && virtual_key::del == VK_DELETE &&
                  virtual_key::numpad0 == VK_NUMPAD0 && virtual_key::decimal == VK_DECIMAL &&
                  virtual_key::f1 == VK_F1 && virtual_key::f12 == VK_F12 &&
                  virtual_key::f12 - virtual_key::f1 == 11 && virtual_key::numLock == VK_NUMLOCK &&
                  virtual_key::scrollLock == VK_SCROLL,
              "virtual-key codes differ from the console's");

namespace {

// Shared with the console control handler, which runs on a thread of its own.
HANDLE rawDevice = INVALID_HANDLE_VALUE;
DWORD savedMode = 0;
std::atomic<bool> rawModeOn{false};

// The console keyboard, opened on the first wait and kept open;
// INVALID_HANDLE_VALUE when there is none.
HANDLE openConsoleKeyboard()
{
    static const HANDLE device =
        CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    return device;
}

// Puts back the mode that enterRawMode() saved; does nothing when raw mode
// is not on, so the control handler and the wait may both call it.
void leaveRawMode()
{
    if (rawModeOn.exchange(false))
        SetConsoleMode(rawDevice, savedMode);
}

// Switches the console keyboard to raw input: no line assembly, no echo and
// no processing of Ctrl+C, which then arrives as an ordinary key press. Keys
// arrive as key events with their virtual-key codes rather than as escape
// sequences of characters. Events already pending are discarded. False,
// changing nothing, when the device's mode cannot be read or set.
bool enterRawMode(HANDLE device)
{
    DWORD mode = 0;
    if (!GetConsoleMode(device, &mode))
        return false;
    const DWORD raw = mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                                 ENABLE_PROCESSED_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT);
    rawDevice = device;
    savedMode = mode;
    // Set before the switch, so a close arriving during it still restores.
    rawModeOn = true;
    if (!SetConsoleMode(device, raw)) {
        rawModeOn = false;
        return false;
    }
    key_wait_watch_points::aboutToDiscard(device);
    FlushConsoleInputBuffer(device);
    key_wait_watch_points::takesKeys();
    return true;
}

// Closing the console window, logging off, shutting down or Ctrl+Break end
// the process during the wait: put the console's mode back first, then let
// the next handler, in the end the system's, end the process as it would.
BOOL WINAPI restoreBeforeEnding(DWORD)
{
    leaveRawMode();
    return FALSE;
}

// Installs restoreBeforeEnding for as long as it lives.
class EndingEventGuard {
public:
    EndingEventGuard() { SetConsoleCtrlHandler(restoreBeforeEnding, TRUE); }
    ~EndingEventGuard() { SetConsoleCtrlHandler(restoreBeforeEnding, FALSE); }
    EndingEventGuard(const EndingEventGuard&) = delete;
    EndingEventGuard& operator=(const EndingEventGuard&) = delete;
};

// The fields of a console input record that decide whether it ends the wait.
ConsoleInputEvent describe(const INPUT_RECORD& record)
{
    ConsoleInputEvent event;
    event.isKey = record.EventType == KEY_EVENT;
    if (event.isKey) {
        const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
        event.keyDown = key.bKeyDown != FALSE;
        event.virtualKey = key.wVirtualKeyCode;
        event.character = key.uChar.AsciiChar;
    }
    return event;
}

// Reads input events until one ends the wait, or reading fails.
void readOneKey(HANDLE device)
{
    for (;;) {
        INPUT_RECORD record;
        DWORD got = 0;
        // A read that succeeds with no event would only repeat: count it as
        // a failed one.
        if (!ReadConsoleInputA(device, &record, 1, &got) || got != 1)
            return;
        const ConsoleInputEvent event = describe(record);
        if (endsKeyWait(event)) {
            key_wait_watch_points::endedBy(event);
            return;
        }
    }
}

} // namespace

void waitForKey()
{
    const HANDLE device = openConsoleKeyboard();
    if (device == INVALID_HANDLE_VALUE)
        return;
    EndingEventGuard restoreOnEnding;
    if (!enterRawMode(device))
        return;
    readOneKey(device);
    leaveRawMode();
}

} // namespace vexlar
