#include "io/interrupted_retry.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <vector>

using namespace vexlar;

namespace {

// A call that gives its results in turn, each failure with its errno.
struct ScriptedCall {
    struct Outcome {
        int result;
        int error; // set when result is negative
    };
    std::vector<Outcome> outcomes;
    std::size_t calls = 0;

    int operator()()
    {
        const Outcome outcome = outcomes.at(calls++);
        if (outcome.result < 0)
            errno = outcome.error;
        return outcome.result;
    }
};

struct RetryCase {
    const char* name;
    std::vector<ScriptedCall::Outcome> outcomes;
    int result;        // what retryInterrupted returns
    std::size_t calls; // how many calls it makes
    int error;         // errno afterwards, when the result is a failure
};

void PrintTo(const RetryCase& c, std::ostream* os)
{
    *os << c.name;
}

class RetryInterrupted : public ::testing::TestWithParam<RetryCase> {};

TEST_P(RetryInterrupted, RepeatsOnlyInterruptedCalls)
{
    ScriptedCall call{GetParam().outcomes};
    // Left over from some earlier call: a success must not be taken for an
    // interrupted call because of it.
    errno = EINTR;
    const int result = retryInterrupted([&] { return call(); });
    EXPECT_EQ(GetParam().result, result);
    EXPECT_EQ(GetParam().calls, call.calls);
    if (result < 0) {
        EXPECT_EQ(GetParam().error, errno);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, RetryInterrupted,
    ::testing::Values(RetryCase{"SuccessAtOnce", {{7, 0}}, 7, 1, 0},
                      RetryCase{"ZeroIsASuccess", {{0, 0}}, 0, 1, 0},
                      RetryCase{"InterruptedTwiceThenDone", {{-1, EINTR}, {-1, EINTR}, {3, 0}}, 3, 3, 0},
                      RetryCase{"OtherFailureAtOnce", {{-1, EAGAIN}, {5, 0}}, -1, 1, EAGAIN},
                      RetryCase{
                          "InterruptedThenOtherFailure", {{-1, EINTR}, {-1, EBADF}, {5, 0}}, -1, 2, EBADF}),
    [](const ::testing::TestParamInfo<RetryCase>& test) { return std::string(test.param.name); });

} // namespace
