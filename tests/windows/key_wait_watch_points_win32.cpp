// The watch points of the closing wait (keyboard/key_wait_watch_points_win32.h)
// in its watched build: lines appended to the file that the environment
// names (key_wait_watch.h), each written whole and closed, so that the test
// reads it while the program runs.

#include "keyboard/key_wait_watch_points_win32.h"

#include "support/wait_until.h"
#include "windows/key_wait_watch.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <windows.h>

namespace {

void report(const std::string& line)
{
    const char* path = std::getenv(key_wait_watch::fileVariable);
    if (path == nullptr)
        return;
    const HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

// True when the console's pending input, left in place, holds a key press
// that yields `character`.
bool keyPressPending(HANDLE device, char character)
{
    DWORD count = 0;
    if (!GetNumberOfConsoleInputEvents(device, &count) || count == 0)
        return false;
    std::vector<INPUT_RECORD> records(count);
    DWORD got = 0;
    if (!PeekConsoleInputA(device, records.data(), count, &got))
        return false;
    for (DWORD i = 0; i < got; ++i) {
        const INPUT_RECORD& record = records[i];
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
            record.Event.KeyEvent.uChar.AsciiChar == character)
            return true;
    }
    return false;
}

// Reports the start as the program's statics are made, before its main
// function, so that a test tells a program Wine never started from one that
// started and then hung.
const struct StartReport {
    StartReport() { report(key_wait_watch::started); }
} startReport;

} // namespace

namespace vexlar::key_wait_watch_points {

// Holds until the type-ahead that the test named is in the console.
void aboutToDiscard(void* device)
{
    const char* typeAhead = std::getenv(key_wait_watch::typeAheadVariable);
    if (typeAhead == nullptr || typeAhead[0] == '\0')
        return;
    const bool pending = static_cast<bool>(waiting::waitUntil(
        waiting::Clock::now() + std::chrono::milliseconds(key_wait_watch::typeAheadLimitMs), "type-ahead",
        [device, typeAhead] { return keyPressPending(device, typeAhead[0]); }, std::chrono::milliseconds(10)));
    report(pending ? key_wait_watch::typeAheadPending : key_wait_watch::typeAheadMissing);
}

void takesKeys()
{
    report(key_wait_watch::takesKeys);
}

void endedBy(const ConsoleInputEvent& event)
{
    report(std::string(key_wait_watch::endedBy) + " " + std::to_string(event.virtualKey) + " " +
           std::to_string(static_cast<unsigned char>(event.character)));
}

} // namespace vexlar::key_wait_watch_points
