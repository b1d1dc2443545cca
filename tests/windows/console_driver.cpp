// A Windows test program that drives another program's console from
// outside it, as a player at the keyboard or the system would: it starts
// the program on its own console, types the worked example's entries into
// the console's input, watches the console's input mode until the
// program's closing wait has switched it to raw input, then acts as its
// scenario says (console_driver.h) and checks how the program ended. It
// needs nothing of the program but its console, so it runs the program as
// it is shipped.

#include "support/dialogue_texts.h"
#include "windows/console_driver.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include <windows.h>

namespace {

// From the start, or from an action, to what follows from it. A failing
// program is caught by these deadlines; a sound one meets them at once.
constexpr DWORD waitBeginsLimitMs = 60000;
constexpr DWORD endLimitMs = 20000;

// Tells the test what went wrong, on the console the test reads.
int fail(const std::string& why)
{
    std::printf("\n%s%s\n", console_driver::failed, why.c_str());
    std::fflush(stdout);
    return 1;
}

// A key event of the console's input, as a keyboard gives it.
INPUT_RECORD keyRecord(WORD virtualKey, char character, bool down)
{
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
    record.Event.KeyEvent.uChar.AsciiChar = character;
    return record;
}

// The key that types `character` on a US keyboard: the characters of the
// entries and a letter.
WORD keyTyping(char character)
{
    if (character == ' ')
        return VK_SPACE;
    if (character == '.')
        return VK_OEM_PERIOD;
    if (character == '\r')
        return VK_RETURN;
    return static_cast<WORD>(std::toupper(static_cast<unsigned char>(character)));
}

// Each character of `text` pressed and released.
std::vector<INPUT_RECORD> typing(const std::string& text)
{
    std::vector<INPUT_RECORD> records;
    for (const char c : text) {
        records.push_back(keyRecord(keyTyping(c), c, true));
        records.push_back(keyRecord(keyTyping(c), c, false));
    }
    return records;
}

// Console input events that are no key press: the release of the Enter that
// handed over the entries, a turn of the mouse wheel over the window, the
// window taking the focus, and the window resized. The wheel's fields, read
// as a key event's, would be a press of F9 (the wheel's turn, 0x78, stands
// where the key's code does).
std::vector<INPUT_RECORD> eventsThatAreNoKeyPress()
{
    std::vector<INPUT_RECORD> records;
    records.push_back(keyRecord(VK_RETURN, '\r', false));

    INPUT_RECORD wheel{};
    wheel.EventType = MOUSE_EVENT;
    wheel.Event.MouseEvent.dwMousePosition = {10, 5};
    // A turn away from the user: WHEEL_DELTA in the high word.
    wheel.Event.MouseEvent.dwButtonState = static_cast<DWORD>(WHEEL_DELTA) << 16;
    wheel.Event.MouseEvent.dwEventFlags = MOUSE_WHEELED;
    records.push_back(wheel);

    INPUT_RECORD focus{};
    focus.EventType = FOCUS_EVENT;
    focus.Event.FocusEvent.bSetFocus = TRUE;
    records.push_back(focus);

    INPUT_RECORD size{};
    size.EventType = WINDOW_BUFFER_SIZE_EVENT;
    size.Event.WindowBufferSizeEvent.dwSize = {100, 40};
    records.push_back(size);
    return records;
}

bool write(HANDLE input, const std::vector<INPUT_RECORD>& records)
{
    DWORD written = 0;
    return WriteConsoleInputA(input, records.data(), static_cast<DWORD>(records.size()), &written) &&
           written == records.size();
}

DWORD pendingEvents(HANDLE input)
{
    DWORD count = 0;
    return GetNumberOfConsoleInputEvents(input, &count) ? count : 0;
}

bool ended(HANDLE process, DWORD waitMs = 0)
{
    return WaitForSingleObject(process, waitMs) == WAIT_OBJECT_0;
}

// Waits until the program's closing wait reads every key from now on: the
// console's input is raw, and the input that was pending when it switched
// is discarded. A focus event put in the input after the switch is gone only
// once the wait has discarded its input, or read past it. Empty when it did,
// else why not.
std::string waitUntilTheWaitTakesKeys(HANDLE input, HANDLE program)
{
    const ULONGLONG deadline = GetTickCount64() + waitBeginsLimitMs;
    DWORD mode = 0;
    while (GetConsoleMode(input, &mode) && (mode & ENABLE_LINE_INPUT) != 0) {
        if (ended(program, 10))
            return "the program ended before a key was pressed, its input never seen raw";
        if (GetTickCount64() >= deadline)
            return "the console's input never turned raw";
    }
    INPUT_RECORD marker{};
    marker.EventType = FOCUS_EVENT;
    if (!write(input, {marker}))
        return "WriteConsoleInput failed";
    while (pendingEvents(input) != 0) {
        if (ended(program, 10))
            return "the program ended before a key was pressed";
        if (GetTickCount64() >= deadline)
            return "the closing wait never discarded its input";
    }
    if (ended(program))
        return "the program ended before a key was pressed";
    return "";
}

// Ignores the Ctrl+C event that the driver itself sends to every process on
// the console. Not inherited, unlike ignoring it with a null handler, so the
// program takes it as it would.
BOOL WINAPI ignoreCtrlC(DWORD event)
{
    return event == CTRL_C_EVENT;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return fail("usage: console_driver SCENARIO PROGRAM");
    const std::string scenario = argv[1];
    const HANDLE input = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD modeBefore = 0;
    if (input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &modeBefore))
        return fail("no console input");
    SetConsoleCtrlHandler(ignoreCtrlC, TRUE);

    std::string commandLine = std::string("\"") + argv[2] + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return fail("CreateProcess failed with error " + std::to_string(GetLastError()));
    CloseHandle(process.hThread);
    const HANDLE program = process.hProcess;
    // Ends the program when the driver cannot go on, so that it does not
    // outlive the test.
    const auto abandon = [program](const std::string& why) {
        TerminateProcess(program, 1);
        return fail(why);
    };

    // The entries on one line, and with the typed-ahead scenario a key typed
    // right after them, which is in the console's input when the wait
    // begins and must not end it.
    std::string typed = dialogue_texts::exampleLine() + "\r";
    if (scenario == console_driver::typedAheadThenKey)
        typed += console_driver::typedAhead;
    if (!write(input, typing(typed)))
        return abandon("WriteConsoleInput failed");

    const std::string notTaking = waitUntilTheWaitTakesKeys(input, program);
    if (!notTaking.empty())
        return abandon(notTaking);

    // The one key, pressed and released; with the no-press scenario after
    // the events that are none.
    std::vector<INPUT_RECORD> action;
    bool pressesKey = true;
    if (scenario == console_driver::noPressesThenKey) {
        action = eventsThatAreNoKeyPress();
    } else if (scenario == console_driver::ctrlC) {
        pressesKey = false;
        if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0))
            return abandon("GenerateConsoleCtrlEvent failed with error " + std::to_string(GetLastError()));
    } else if (scenario != console_driver::typedAheadThenKey) {
        return abandon("no scenario " + scenario);
    }
    if (pressesKey) {
        const std::vector<INPUT_RECORD> key = typing(std::string(1, console_driver::endingKey));
        action.insert(action.end(), key.begin(), key.end());
    }
    if (!action.empty() && !write(input, action))
        return abandon("WriteConsoleInput failed");

    if (!ended(program, endLimitMs))
        return abandon("the program did not end");
    DWORD exitCode = 0;
    GetExitCodeProcess(program, &exitCode);
    DWORD modeAfter = 0;
    if (!GetConsoleMode(input, &modeAfter) || modeAfter != modeBefore)
        return fail("the console's input mode was not restored");
    // A wait that ended at the key press took everything before it, and left
    // the key's release.
    const DWORD left = pendingEvents(input);
    if (pressesKey && left != 1)
        return fail("the wait left " + std::to_string(left) + " input events unread, not the key's release alone");
    std::printf("\n%s%lu\n", console_driver::endedWithStatus, static_cast<unsigned long>(exitCode));
    std::fflush(stdout);
    return 0;
}
