// The harness's reads on a descriptor: taking all that it holds is bounded
// in time, as a process may write on and on.

#include "program/harness_io.h"
#include "program/unique_descriptor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A pipe that holds `bytes` bytes (at most its 64 KiB), its reading end
// returned.
UniqueDescriptor pipeHolding(std::size_t bytes)
{
    int ends[2];
    if (pipe(ends) != 0)
        return UniqueDescriptor();
    UniqueDescriptor writeEnd(ends[1]);
    writeAll(ends[1], std::string(bytes, 'x'), "write");
    return UniqueDescriptor(ends[0]);
}

TEST(DrainInto, TakesAllThatTheDescriptorHolds)
{
    const UniqueDescriptor held = pipeHolding(65536);
    ASSERT_GE(held.get(), 0);
    std::string taken;
    EXPECT_TRUE(drainInto(held.get(), taken, Clock::now() + 10s));
    EXPECT_EQ(std::string(65536, 'x'), taken);
}

// Output that is still there at the deadline is output that went on.
TEST(DrainInto, MoreThanItCanTakeByItsDeadlineIsAFailureThatSaysSo)
{
    const UniqueDescriptor held = pipeHolding(65536);
    ASSERT_GE(held.get(), 0);
    std::string taken;
    const waiting::Awaited drained = drainInto(held.get(), taken, Clock::now());
    EXPECT_FALSE(drained);
    EXPECT_EQ(0u, drained.failure().rfind("still no end of what the descriptor holds after ", 0))
        << drained.failure();
}

} // namespace
