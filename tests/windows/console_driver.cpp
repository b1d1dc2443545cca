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
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <windows.h>

namespace {

// From the start, or from an action, to what follows from it. A failing
// program is caught by these deadlines; a sound one meets them at once.
constexpr DWORD waitBeginsLimitMs = 60000;
constexpr DWORD endLimitMs = 20000;
// The reference process outlives every deadline of the driver's, so that
// only the Ctrl+C event ends it; if none comes, it ends with this status.
constexpr DWORD referenceLimitMs = 2 * (waitBeginsLimitMs + endLimitMs);
constexpr int referenceNotEnded = 3;

// Tells the test what went wrong, on the console the test reads.
int fail(const std::string& why)
{
    std::printf("\n%s%s\n", console_driver::failed, why.c_str());
    std::fflush(stdout);
    return 1;
}

// A console or process call of the driver's own that failed: the run cannot
// tell anything of the program.
class CallFailed : public std::runtime_error {
public:
    CallFailed(const char* call, DWORD error)
        : std::runtime_error(std::string(call) + " failed with error " + std::to_string(error))
    {
    }
};

// Throws CallFailed for `call` when it did not succeed.
void check(bool succeeded, const char* call)
{
    if (!succeeded)
        throw CallFailed(call, GetLastError());
}

// A process the driver started on its console: ended when the driver ends
// before it.
class Started {
public:
    // Starts `commandLine`, named `call` in a failure; with `inheritHandles`,
    // the process gets the driver's inheritable handles.
    Started(std::string commandLine, const char* call, bool inheritHandles)
    {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        check(CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, inheritHandles ? TRUE : FALSE, 0,
                             nullptr, nullptr, &startup, &process),
              call);
        CloseHandle(process.hThread);
        process_ = process.hProcess;
    }
    Started(Started&& other) noexcept : process_(other.process_) { other.process_ = nullptr; }
    ~Started()
    {
        if (process_ == nullptr)
            return;
        if (WaitForSingleObject(process_, 0) != WAIT_OBJECT_0)
            TerminateProcess(process_, 1);
        CloseHandle(process_);
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    Started& operator=(Started&&) = delete;

    // True once the process has ended, waiting up to `waitMs` for it.
    bool ended(DWORD waitMs = 0) const
    {
        const DWORD result = WaitForSingleObject(process_, waitMs);
        check(result != WAIT_FAILED, "WaitForSingleObject");
        return result == WAIT_OBJECT_0;
    }
    // The exit code of the ended process.
    DWORD exitCode() const
    {
        DWORD code = 0;
        check(GetExitCodeProcess(process_, &code), "GetExitCodeProcess");
        return code;
    }

private:
    HANDLE process_ = nullptr;
};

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

void write(HANDLE input, const std::vector<INPUT_RECORD>& records)
{
    DWORD written = 0;
    check(WriteConsoleInputA(input, records.data(), static_cast<DWORD>(records.size()), &written),
          "WriteConsoleInput");
    if (written != records.size())
        throw std::runtime_error("WriteConsoleInput wrote " + std::to_string(written) + " of " +
                                 std::to_string(records.size()) + " events");
}

DWORD consoleMode(HANDLE input)
{
    DWORD mode = 0;
    check(GetConsoleMode(input, &mode), "GetConsoleMode");
    return mode;
}

DWORD pendingEvents(HANDLE input)
{
    DWORD count = 0;
    check(GetNumberOfConsoleInputEvents(input, &count), "GetNumberOfConsoleInputEvents");
    return count;
}

// Waits until the program's closing wait reads every key from now on: the
// console's input is raw, and the input that was pending when it switched
// is discarded. A focus event put in the input after the switch is gone only
// once the wait has discarded its input, or read past it. Empty when it did,
// else why not.
std::string waitUntilTheWaitTakesKeys(HANDLE input, const Started& program)
{
    const ULONGLONG deadline = GetTickCount64() + waitBeginsLimitMs;
    while ((consoleMode(input) & ENABLE_LINE_INPUT) != 0) {
        if (program.ended(10))
            return "the program ended before a key was pressed, its input never seen raw";
        if (GetTickCount64() >= deadline)
            return "the console's input never turned raw";
    }
    INPUT_RECORD marker{};
    marker.EventType = FOCUS_EVENT;
    write(input, {marker});
    while (pendingEvents(input) != 0) {
        if (program.ended(10))
            return "the program ended before a key was pressed";
        if (GetTickCount64() >= deadline)
            return "the closing wait never discarded its input";
    }
    if (program.ended())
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

// The reference of the Ctrl+C scenario: tells the driver through `ready`
// (an inherited event's handle, in hexadecimal) that it runs, then waits,
// leaving Ctrl+C to the system's own handling.
int waitForCtrlC(const char* ready)
{
    const auto event =
        reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(std::strtoull(ready, nullptr, 16)));
    if (!SetEvent(event))
        return fail("SetEvent (the reference is ready) failed with error " + std::to_string(GetLastError()));
    Sleep(referenceLimitMs);
    return referenceNotEnded;
}

// Starts the reference process of the Ctrl+C scenario and waits until it
// runs.
Started startReference()
{
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const HANDLE ready = CreateEventA(&inherited, TRUE, FALSE, nullptr);
    check(ready != nullptr, "CreateEvent");
    char self[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
    check(length != 0 && length < MAX_PATH, "GetModuleFileName");
    char handle[32];
    std::snprintf(handle, sizeof handle, "%llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(ready)));
    Started reference(std::string("\"") + self + "\" " + console_driver::referenceForCtrlC + " " + handle,
                      "CreateProcess (the reference)", true);
    const DWORD waited = WaitForSingleObject(ready, waitBeginsLimitMs);
    CloseHandle(ready);
    check(waited != WAIT_FAILED, "WaitForSingleObject (the reference is ready)");
    if (waited != WAIT_OBJECT_0)
        throw std::runtime_error("the reference process did not start");
    return reference;
}

// Runs `scenario` on the program `path`; returns the driver's exit status.
int drive(const std::string& scenario, const char* path)
{
    const HANDLE input = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    check(input != INVALID_HANDLE_VALUE, "CreateFile CONIN$");
    const DWORD modeBefore = consoleMode(input);
    check(SetConsoleCtrlHandler(ignoreCtrlC, TRUE), "SetConsoleCtrlHandler");

    const bool ctrlC = scenario == console_driver::ctrlC;
    if (!ctrlC && scenario != console_driver::typedAheadThenKey &&
        scenario != console_driver::noPressesThenKey)
        return fail("no scenario " + scenario);
    // Started first and waited for, so that it surely runs when the event
    // comes.
    std::optional<Started> reference;
    if (ctrlC)
        reference.emplace(startReference());
    const Started program(std::string("\"") + path + "\"", "CreateProcess (the program)", false);

    // The entries on one line, and with the typed-ahead scenario a key typed
    // right after them, which is in the console's input when the wait
    // begins and must not end it.
    std::string typed = dialogue_texts::exampleLine() + "\r";
    if (scenario == console_driver::typedAheadThenKey)
        typed += console_driver::typedAhead;
    write(input, typing(typed));

    const std::string notTaking = waitUntilTheWaitTakesKeys(input, program);
    if (!notTaking.empty())
        return fail(notTaking);

    // The one key, pressed and released; with the no-press scenario after
    // the events that are none.
    if (ctrlC) {
        check(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0), "GenerateConsoleCtrlEvent");
    } else {
        std::vector<INPUT_RECORD> action;
        if (scenario == console_driver::noPressesThenKey)
            action = eventsThatAreNoKeyPress();
        const std::vector<INPUT_RECORD> key = typing(std::string(1, console_driver::endingKey));
        action.insert(action.end(), key.begin(), key.end());
        write(input, action);
    }

    if (!program.ended(endLimitMs))
        return fail("the program did not end");
    const DWORD exitCode = program.exitCode();
    if (consoleMode(input) != modeBefore)
        return fail("the console's input mode was not restored");
    // A wait that ended at the key press took everything before it, and left
    // the key's release.
    const DWORD left = pendingEvents(input);
    if (!ctrlC && left != 1)
        return fail("the wait left " + std::to_string(left) +
                    " input events unread, not the key's release alone");
    if (ctrlC) {
        if (!reference->ended(endLimitMs))
            return fail("the reference process did not end at the Ctrl+C event");
        std::printf("\n%s%lu\n", console_driver::referenceEndedWithStatus,
                    static_cast<unsigned long>(reference->exitCode()));
    }
    std::printf("\n%s%lu\n", console_driver::endedWithStatus, static_cast<unsigned long>(exitCode));
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == console_driver::referenceForCtrlC)
        return waitForCtrlC(argv[2]);
    std::printf("%s\n", console_driver::started);
    std::fflush(stdout);
    if (argc != 3)
        return fail("usage: console_driver SCENARIO PROGRAM");
    try {
        return drive(argv[1], argv[2]);
    } catch (const std::runtime_error& error) {
        // The processes it started have been ended on the way out.
        return fail(error.what());
    }
}
