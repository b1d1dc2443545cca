// The built calculator run as a process, its entries in a file and no
// controlling terminal: the closing wait must end at once.

#include "dialogue_texts.h"
#include "program_process.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct UnattendedCase {
    const char* name;
    std::string input;
    std::string screen;
};

void PrintTo(const UnattendedCase& c, std::ostream* os) { *os << c.name; }

class ProgramWithoutTerminal : public ::testing::TestWithParam<UnattendedCase> {};

TEST_P(ProgramWithoutTerminal, WritesTheExactScreenAndExitsZero)
{
    const UnattendedRun run = runWithoutTerminal(GetParam().input);
    ASSERT_TRUE(run.end.finished) << "still running after the time limit";
    EXPECT_TRUE(run.end.exited) << "ended by signal " << run.end.signal;
    EXPECT_EQ(0, run.end.exitStatus);
    EXPECT_EQ(GetParam().screen, run.output);
}

using dialogue_texts::unechoedScreen;

INSTANTIATE_TEST_SUITE_P(
    Runs, ProgramWithoutTerminal,
    ::testing::Values(
        UnattendedCase{"WorkedExample", dialogue_texts::exampleInput(), unechoedScreen("15", "14.999")},
        UnattendedCase{"AllEntriesOnOneLine", "3 1 2 2 .5 300 100 2 1\n", unechoedScreen("15", "14.999")},
        // foreigners 0, the rest as they start: 0 required, 0 / 0 percent.
        UnattendedCase{"BadFirstEntry", "x\n1\n2\n2\n.5\n300\n100\n2\n1\n", unechoedScreen("0", "nan")},
        // (3 + 2) * 2 * 1 * (1 / 1) = 10; garrison and distance stay 0.
        UnattendedCase{"InputRunsOutAfterFourEntries", "3\n1\n2\n2\n", unechoedScreen("10", "nan")},
        UnattendedCase{"EmptyInput", "", unechoedScreen("0", "nan")},
        // Own culture 0: the quotient is infinite, and so are the figures.
        UnattendedCase{"OwnCultureZero", "3 1 2 2 .5 300 0 2 1\n", unechoedScreen("inf", "inf")},
        // A garrison at distance 0: the garrison term is infinite.
        UnattendedCase{"DistanceZero", "3 1 2 2 .5 300 100 2 0\n", unechoedScreen("15", "-inf")}),
    [](const ::testing::TestParamInfo<UnattendedCase>& info) { return std::string(info.param.name); });

} // namespace
