// The built calculator run as a process, its entries in a file and no
// controlling terminal: the closing wait must end at once.

#include "program_process.h"
#include "unattended_runs.h"

#include <gtest/gtest.h>

namespace {

class ProgramWithoutTerminal : public ::testing::TestWithParam<UnattendedCase> {};

TEST_P(ProgramWithoutTerminal, WritesTheExactScreenAndExitsZero)
{
    const UnattendedRun run = runWithoutTerminal(GetParam().input);
    ASSERT_TRUE(run.end.finished) << "still running after the time limit";
    EXPECT_TRUE(run.end.exited) << "ended by signal " << run.end.signal;
    EXPECT_EQ(0, run.end.exitStatus);
    EXPECT_EQ(GetParam().screen, run.output);
}

INSTANTIATE_TEST_SUITE_P(Runs, ProgramWithoutTerminal, ::testing::ValuesIn(unattendedRuns()),
                         UnattendedCaseName());

} // namespace
