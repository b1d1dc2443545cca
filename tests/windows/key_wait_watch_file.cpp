#include "windows/key_wait_watch_file.h"

#include "support/file_contents.h"
#include "windows/key_wait_watch.h"
#include "windows/wine_process.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>
#include <unistd.h>

KeyWaitWatchFile::KeyWaitWatchFile()
{
    char folder[] = "/tmp/vexlar-key-watch-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        std::perror("making the key wait's watch folder");
        return;
    }
    folder_ = folder;
    path_ = folder_ + "/watch";
}

KeyWaitWatchFile::~KeyWaitWatchFile()
{
    if (folder_.empty())
        return;
    unlink(path_.c_str());
    rmdir(folder_.c_str());
}

std::vector<std::string> KeyWaitWatchFile::environment(std::optional<char> typeAhead) const
{
    std::vector<std::string> words{std::string(key_wait_watch::fileVariable) + "=" + windowsPath(path_)};
    if (typeAhead)
        words.push_back(std::string(key_wait_watch::typeAheadVariable) + "=" + *typeAhead);
    return words;
}

std::optional<std::string> KeyWaitWatchFile::waitForLine(const std::string& start,
                                                         std::chrono::milliseconds limit) const
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Only whole lines: the wait writes each with its line end.
        std::istringstream lines(contents());
        std::string line;
        while (std::getline(lines, line) && !lines.eof())
            if (line.compare(0, start.size(), start) == 0)
                return line;
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool KeyWaitWatchFile::waitUntilTakesKeys(std::chrono::milliseconds limit) const
{
    return waitForLine(key_wait_watch::takesKeys, limit).has_value();
}

std::optional<WatchedEndingKey> KeyWaitWatchFile::waitForEndingKey(std::chrono::milliseconds limit) const
{
    const std::optional<std::string> line = waitForLine(std::string(key_wait_watch::endedBy) + " ", limit);
    if (!line)
        return std::nullopt;
    std::istringstream fields(line->substr(std::string(key_wait_watch::endedBy).size()));
    WatchedEndingKey key;
    if (!(fields >> key.virtualKey >> key.character))
        return std::nullopt;
    return key;
}

bool KeyWaitWatchFile::typeAheadWasPending() const
{
    return waitForLine(key_wait_watch::typeAheadPending, std::chrono::milliseconds(0)).has_value();
}

std::string KeyWaitWatchFile::contents() const
{
    return path_.empty() ? std::string() : fileContents(path_);
}
