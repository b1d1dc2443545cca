// The cross-built calculator under Wine, its entries in a file and no
// console: the closing wait must end at once, and the output must be the
// Linux program's, but for CR LF line ends.

#include "program/program_process.h"
#include "support/unattended_runs.h"
#include "windows/wine_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;

// Generous, as Wine starts slowly on a busy machine; a wait that hung would
// still be caught.
constexpr auto runLimit = 60s;

class WindowsProgramWithoutConsole : public ::testing::TestWithParam<UnattendedCase> {};

TEST_P(WindowsProgramWithoutConsole, WritesTheLinuxScreenWithCrLfAndExitsZero)
{
    const CommandRun run = runWithoutTerminal(GetParam().input, wineCommand(windowsCalculator()), runLimit);
    ASSERT_TRUE(run.end.finished) << "still running after the time limit: the wait did not end";
    EXPECT_TRUE(run.end.exited) << "ended by signal " << run.end.signal;
    EXPECT_EQ(0, run.end.exitStatus);
    EXPECT_TRUE(allLineEndsAreCrLf(run.output)) << run.output;
    EXPECT_EQ(GetParam().screen, foldLineEnds(run.output));
}

INSTANTIATE_TEST_SUITE_P(Runs, WindowsProgramWithoutConsole, ::testing::ValuesIn(unattendedRuns()),
                         UnattendedCaseName());

} // namespace
