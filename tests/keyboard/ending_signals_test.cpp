/*
 * Checks that endingSignals() gives exactly the hand-written list of signals for this system, in
 * ascending order; the test is skipped where no list exists.
 */
#include "keyboard/ending_signals_posix.h"
#include "keyboard/ending_signals_by_hand.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace vexlar;

namespace {

TEST(EndingSignals, AreTheSignalsThatEndAProcessByDefaultHereInAscendingOrder)
{
#ifndef VEXLAR_ENDING_SIGNALS_BY_HAND
    GTEST_SKIP() << "no list of the signals that end a process is written out for this system";
#else
    const std::set<int> expected = endingSignalsByHand();
    // A std::set iterates in ascending order, so this vector is the expected list already sorted.
    EXPECT_EQ(std::vector<int>(expected.begin(), expected.end()), endingSignals());
#endif
}

} // namespace
