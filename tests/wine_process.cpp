#include "wine_process.h"

Command wineCommand(const std::string& exe)
{
    // env sets the variables for Wine alone, leaving the test's own alone.
    return {"/usr/bin/env", "WINEPREFIX=" VEXLAR_WINE_PREFIX, "WINEDEBUG=-all", VEXLAR_WINE, exe};
}

std::string windowsCalculator()
{
    return VEXLAR_WINDOWS_BUILD_DIR "/vexlar-calc.exe";
}

std::string windowsKeyWaitProbe()
{
    return VEXLAR_WINDOWS_BUILD_DIR "/tests/key_wait_probe.exe";
}

std::string visibleCharacters(const std::string& screen)
{
    std::string visible;
    for (std::size_t i = 0; i < screen.size(); ++i) {
        const auto byte = static_cast<unsigned char>(screen[i]);
        if (byte == 0x1b) {
            // ESC [ parameters and intermediates, then one final byte from
            // '@' to '~'; ESC and one other byte otherwise.
            if (i + 1 < screen.size() && screen[i + 1] == '[') {
                i += 2;
                while (i < screen.size() && (screen[i] < '@' || screen[i] > '~'))
                    ++i;
            } else {
                ++i;
            }
        } else if (byte > ' ' && byte != 0x7f) {
            visible += screen[i];
        }
    }
    return visible;
}
