/*
 * Gives a test a watch file in a fresh /tmp folder, the environment words that point a watched
 * Windows program at it, and waits on its lines. Every wait goes through waitForLine, which
 * rereads the whole file every 10 ms and takes the first line with the given prefix. Lines can
 * therefore be looked for in any order and more than once, and the file may be absent until the
 * program first writes.
 */
#include "windows/key_wait_watch_file.h"

#include "program/file_if_present.h"
#include "support/set_up_failure.h"
#include "support/wait_until.h"
#include "windows/key_wait_watch.h"
#include "windows/wine_process.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <unistd.h>

KeyWaitWatchFile::KeyWaitWatchFile()
{
    char folder[] = "/tmp/vexlar-key-watch-XXXXXX";
    // mkdtemp replaces the trailing X's in place, so the array must be writable, and it is copied
    // into folder_ only once this succeeds.
    if (mkdtemp(folder) == nullptr)
        failSetUp("mkdtemp (the key wait's watch folder)");
    folder_ = folder;
    path_ = folder_ + "/watch";
}

KeyWaitWatchFile::~KeyWaitWatchFile()
{
    // The file goes before its folder, since rmdir fails on a folder that is not empty; failures
    // of either are ignored.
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
                                                         std::chrono::milliseconds limit,
                                                         std::string* whyNot) const
{
    std::optional<std::string> found;
    const auto written = [&] {
        // Only whole lines: the wait writes each with its line end.
        std::istringstream lines(contents());
        std::string line;
        // A last line still lacking its line end sets eof on getline and is skipped until the
        // program has written it whole.
        while (std::getline(lines, line) && !lines.eof())
            if (line.compare(0, start.size(), start) == 0) {
                found = line;
                return true;
            }
        return false;
    };
    const waiting::Awaited awaited =
        waiting::waitUntil(std::chrono::steady_clock::now() + limit, "watch line " + start, written,
                           std::chrono::milliseconds(10));
    if (!awaited && whyNot != nullptr)
        *whyNot = awaited.failure();
    return found;
}

void KeyWaitWatchFile::waitUntilStarted(std::chrono::milliseconds limit) const
{
    if (!waitForLine(key_wait_watch::started, limit))
        failSetUpBecause(wineDidNotStart("the watched program", limit));
}

::testing::AssertionResult KeyWaitWatchFile::waitUntilTakesKeys(std::chrono::milliseconds limit) const
{
    std::string whyNot;
    if (waitForLine(key_wait_watch::takesKeys, limit, &whyNot))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << whyNot;
}

std::optional<WatchedEndingKey> KeyWaitWatchFile::waitForEndingKey(std::chrono::milliseconds limit) const
{
    const std::optional<std::string> line = waitForLine(std::string(key_wait_watch::endedBy) + " ", limit);
    if (!line)
        return std::nullopt;
    // For the line "ended by 75 107", this leaves " 75 107", which >> reads as virtual key 75 and
    // character 107.
    std::istringstream fields(line->substr(std::string(key_wait_watch::endedBy).size()));
    WatchedEndingKey key;
    if (!(fields >> key.virtualKey >> key.character))
        return std::nullopt;
    return key;
}

bool KeyWaitWatchFile::typeAheadWasPending() const
{
    // A zero limit checks the lines already written, without waiting for more.
    return waitForLine(key_wait_watch::typeAheadPending, std::chrono::milliseconds(0)).has_value();
}

std::string KeyWaitWatchFile::contents() const
{
    // Not there until the program writes its first line.
    return fileIfPresent(path_, {ENOENT}).value_or("");
}
