// The tests' one wait on a condition: checked until it holds, stopped at
// once when it never will, checked once more at the deadline, and its
// failure naming what was awaited.

#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;
using waiting::Clock;
using waiting::Look;
using waiting::waitUntil;

TEST(WaitUntil, ComesOnceTheCheckHoldsAndPausesBetweenChecks)
{
    int checks = 0;
    int pauses = 0;
    const waiting::Awaited awaited = waitUntil(
        Clock::now() + 10s, "third look", [&checks] { return ++checks == 3; },
        [&pauses](std::chrono::milliseconds left) {
            EXPECT_GT(left.count(), 0);
            EXPECT_LE(left, 10s);
            ++pauses;
        });
    EXPECT_TRUE(awaited);
    EXPECT_EQ(3, checks);
    EXPECT_EQ(2, pauses);
}

TEST(WaitUntil, StopsAtOnceWhenTheCheckSaysItNeverWill)
{
    int checks = 0;
    const waiting::Awaited awaited = waitUntil(Clock::now() + 2s, "raw mode", [&checks] {
        ++checks;
        return Look::never("the program has ended");
    });
    EXPECT_FALSE(awaited);
    EXPECT_EQ(1, checks);
    EXPECT_EQ("no raw mode: the program has ended", awaited.failure());
}

TEST(WaitUntil, ChecksOnceMoreAtTheDeadlineThenNamesWhatWasAwaited)
{
    const Clock::time_point deadline = Clock::now() + 30ms;
    // Holds only from the deadline on: seen by the last check.
    EXPECT_TRUE(waitUntil(deadline, "late change", [deadline] { return Clock::now() >= deadline; }, 1h));

    const waiting::Awaited awaited = waitUntil(Clock::now() + 30ms, "window vexlar", [] { return false; });
    EXPECT_FALSE(awaited);
    const std::string failure = awaited.failure();
    EXPECT_EQ("still no window vexlar after ", failure.substr(0, 29)) << failure;
    EXPECT_EQ(" ms", failure.substr(failure.size() - 3)) << failure;
}

} // namespace
