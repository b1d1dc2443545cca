// A Windows test program: shows the closing prompt, runs the closing wait on
// the console, then writes a line that an interrupted wait never reaches,
// and tells by its exit status whether the console's input mode was restored.

#include "keyboard/key_wait.h"
#include "support/dialogue_texts.h"
#include "windows/key_wait_probe.h"

#include <iostream>

#include <windows.h>

using namespace vexlar;

int main()
{
    const HANDLE keyboard =
        CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    DWORD before = 0;
    if (keyboard == INVALID_HANDLE_VALUE || !GetConsoleMode(keyboard, &before))
        return key_wait_probe::noConsole;

    std::cout << dialogue_texts::closingPrompt << std::flush;
    waitForKey();
    std::cout << '\n' << key_wait_probe::waitEnded << std::endl;

    DWORD after = 0;
    if (!GetConsoleMode(keyboard, &after))
        return key_wait_probe::noConsole;
    return after == before ? key_wait_probe::modeRestored : key_wait_probe::modeChanged;
}
