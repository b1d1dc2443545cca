#pragma once

// A wait's outcome (support/wait_until.h) as GoogleTest's assertion result,
// so that ASSERT_TRUE on a wait names what was awaited and why it did not
// come: "Value of: session.waitForRawMode() Actual: false (still no raw
// mode after 10000 ms)".

#include "support/wait_until.h"

#include <gtest/gtest.h>

inline ::testing::AssertionResult asAssertion(const waiting::Awaited& awaited)
{
    if (awaited)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << awaited.failure();
}
