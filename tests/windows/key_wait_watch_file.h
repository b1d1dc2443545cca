#pragma once

// The Linux side of the watched key wait (key_wait_watch.h): a watch file of
// one run of a watched Windows test program, and waits on its lines, so that
// a test presses a key once, when it is known to reach the wait.

#include "support/closing_wait_keys.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// The key press that ended a watched wait.
struct WatchedEndingKey {
    unsigned virtualKey = 0;
    unsigned character = 0; // the character's code; 0 for none
};

// Success when `ending` is the key press that a console reports as
// `expected`; else a failure that names both.
inline ::testing::AssertionResult isThePress(const WatchedEndingKey& ending,
                                             const closing_wait_keys::ConsoleReport& expected)
{
    const unsigned character = static_cast<unsigned char>(expected.character);
    if (ending.virtualKey == expected.virtualKey && ending.character == character)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "another key ended the wait: virtual key " << ending.virtualKey << " character "
           << ending.character << ", not " << expected.virtualKey << " " << character;
}

// A watch file in a folder of its own under /tmp, removed with the object. A
// folder that cannot be made, or a file that cannot be read, fails the
// test's set-up (support/set_up_failure.h).
class KeyWaitWatchFile {
public:
    KeyWaitWatchFile();
    ~KeyWaitWatchFile();
    KeyWaitWatchFile(const KeyWaitWatchFile&) = delete;
    KeyWaitWatchFile& operator=(const KeyWaitWatchFile&) = delete;

    // The NAME=value words, for env, that give a watched program this file
    // (through Wine's drive Z:, the root of the Linux tree). With
    // `typeAhead`, the wait holds its discarding of earlier input until a
    // press of that character's key is in the console.
    std::vector<std::string> environment(std::optional<char> typeAhead = std::nullopt) const;
    // Waits until the watched program reports that it has started, before
    // its main function; fails the test's set-up, as Wine's, when it has not
    // after `limit`.
    void waitUntilStarted(std::chrono::milliseconds limit) const;
    // Waits until the wait takes keys: its earlier input discarded, raw mode
    // on. A failure that says why after `limit`.
    ::testing::AssertionResult waitUntilTakesKeys(std::chrono::milliseconds limit) const;
    // Waits until the wait reports the key press that ended it; none after
    // `limit`.
    std::optional<WatchedEndingKey> waitForEndingKey(std::chrono::milliseconds limit) const;
    // True when the wait found the named type-ahead in the console before
    // it discarded the console's input.
    bool typeAheadWasPending() const;
    // The file's lines so far, for a failure's message.
    std::string contents() const;

private:
    // The first line that begins with `start`, once there is one; none after
    // `limit`, with why in `whyNot` where one is given.
    std::optional<std::string> waitForLine(const std::string& start, std::chrono::milliseconds limit,
                                           std::string* whyNot = nullptr) const;

    std::string folder_;
    std::string path_;
};

// The key press that ended the watched wait, once `program` (a
// TerminalSession, a WindowConsoleRun: anything whose waitForEnd(limit) gives
// a ProcessEnd) has ended with status 0; fails the test when either did not
// happen within `limit`.
template <class Program>
std::optional<WatchedEndingKey> waitForTheEnd(Program& program, const KeyWaitWatchFile& watch,
                                              std::chrono::milliseconds limit)
{
    const std::optional<WatchedEndingKey> key = watch.waitForEndingKey(limit);
    EXPECT_TRUE(key) << "no key ended the wait: " << watch.contents();
    const auto end = program.waitForEnd(limit);
    EXPECT_TRUE(end.finished) << "the program did not end after its wait";
    EXPECT_TRUE(end.exited) << "ended by signal " << end.signal;
    EXPECT_EQ(0, end.exitStatus);
    return key;
}
