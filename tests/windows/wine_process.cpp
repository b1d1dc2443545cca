#include "windows/wine_process.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

Command wineCommand(const std::string& exe, const std::vector<std::string>& environment)
{
    // env sets the variables for Wine alone, leaving the test's own alone.
    Command command{"/usr/bin/env", "WINEPREFIX=" VEXLAR_WINE_PREFIX, "WINEDEBUG=-all"};
    command.insert(command.end(), environment.begin(), environment.end());
    command.insert(command.end(), {VEXLAR_WINE, exe});
    return command;
}

std::string windowsCalculator()
{
    return VEXLAR_WINDOWS_BUILD_DIR "/vexlar-calc.exe";
}

std::string windowsWatchedCalculator()
{
    return VEXLAR_WINDOWS_BUILD_DIR "/tests/vexlar-calc-watched.exe";
}

std::string windowsKeyWaitProbe()
{
    return VEXLAR_WINDOWS_BUILD_DIR "/tests/key_wait_probe.exe";
}

std::string windowsConsoleDriver()
{
    return VEXLAR_WINDOWS_BUILD_DIR "/tests/console_driver.exe";
}

std::string windowsLaunch()
{
    return VEXLAR_WINDOWS_BUILD_DIR "/tests/windows_launch.exe";
}

std::string wineDidNotStart(const std::string& what, std::chrono::milliseconds limit)
{
    return "Wine did not start the program (" + what + ") within " + std::to_string(limit.count() / 1000) +
           " s: a set-up failure, not the program's";
}

std::string windowsPath(const std::string& linuxPath)
{
    std::string path = "Z:" + linuxPath;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

bool allLineEndsAreCrLf(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool crlf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        if (crlf)
            ++i;
        else if (text[i] == '\r' || text[i] == '\n')
            return false;
    }
    return true;
}

std::string visibleCharacters(const std::string& screen)
{
    // The rows of the screen as drawn so far, and the cursor on the last.
    std::vector<std::string> rows(1);
    std::size_t column = 0;
    for (std::size_t i = 0; i < screen.size(); ++i) {
        std::string& row = rows.back();
        const auto byte = static_cast<unsigned char>(screen[i]);
        if (byte == '\r') {
            column = 0; // Wine redraws a line that it wraps from its start
        } else if (byte == '\n') {
            rows.emplace_back();
        } else if (byte == 0x1b) {
            // ESC [ parameters and intermediates, then one final byte from
            // '@' to '~'; ESC and one other byte otherwise. Only the moves
            // along the row and the erasing of its rest change what shows.
            if (i + 1 < screen.size() && screen[i + 1] == '[') {
                const std::size_t parameters = i + 2;
                i = parameters;
                while (i < screen.size() && (screen[i] < '@' || screen[i] > '~'))
                    ++i;
                const int count = std::max(1, std::atoi(screen.substr(parameters, i - parameters).c_str()));
                const char final = i < screen.size() ? screen[i] : '\0';
                if (final == 'C')
                    column += static_cast<std::size_t>(count);
                else if (final == 'D')
                    column -= std::min(column, static_cast<std::size_t>(count));
                else if (final == 'K' && column < row.size())
                    row.erase(column);
            } else {
                ++i;
            }
        } else if (byte >= ' ' && byte != 0x7f) {
            if (row.size() <= column)
                row.resize(column + 1, ' ');
            row[column++] = screen[i];
        }
    }
    std::string visible;
    for (const std::string& row : rows)
        for (const char c : row)
            if (c != ' ')
                visible += c;
    return visible;
}
